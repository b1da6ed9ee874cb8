/*
 * Collects items from any thread under a mutex and runs them in order from a main-context source.
 * `scheduled_` records that a source is pending, so a burst of posts attaches just one. The queue
 * must outlive that source, which holds a plain pointer to it.
 */
#include "shell/main_queue.h"

#include <glib.h>

namespace vallix {

MainQueue::MainQueue(std::function<void(std::vector<PageEvent>&)> deliver_events)
    : deliver_events_(std::move(deliver_events)) {}

void MainQueue::post_event(PageEvent event) { post(std::move(event)); }

void MainQueue::post_action(std::function<void()> action) { post(std::move(action)); }

void MainQueue::post(Item item) {
  bool schedule = false;
  {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(item));
    if (!scheduled_) scheduled_ = schedule = true;
  }
  if (!schedule) return;
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer self) -> gboolean {
        static_cast<MainQueue*>(self)->drain();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
}

void MainQueue::drain() {
  std::vector<Item> items;
  {
    std::lock_guard lock(mutex_);
    // Swapped out so that callbacks run without the lock and may post; such items get a new
    // source.
    items.swap(items_);
    scheduled_ = false;
  }
  std::vector<PageEvent> events;
  for (Item& item : items) {
    if (auto* event = std::get_if<PageEvent>(&item)) {
      events.push_back(std::move(*event));
      continue;
    }
    // Events E1, E2, action A, event E3 go out as [E1, E2], A, [E3].
    if (!events.empty()) {
      deliver_events_(events);
      events.clear();
    }
    std::get<std::function<void()>>(item)();
  }
  if (!events.empty()) deliver_events_(events);
}

}  // namespace vallix

// The one road from any thread to the page: command replies and events are
// queued here in the order they are produced and handed over on the main
// thread, where every WebKit call must happen. One queue for both is what
// makes the last progress event of a call reach the page before its reply.
//
// Posting never waits for the main thread: it takes a short lock, appends,
// and when the queue was idle, attaches one idle source to the default main
// context. The drain runs from that source, never inside the poster (as
// g_main_context_invoke would on the main thread), so a post made while a
// drain is delivering can never overtake older items.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace vallix {

struct PageEvent {
  std::string name;
  std::string payload_json;
};

class MainQueue {
 public:
  // `deliver_events` receives runs of consecutive events, in order, on the
  // main thread; they are batched so that a burst costs one hand-over.
  explicit MainQueue(std::function<void(std::vector<PageEvent>&)> deliver_events);
  MainQueue(const MainQueue&) = delete;
  MainQueue& operator=(const MainQueue&) = delete;

  // Safe from any thread.
  void post_event(PageEvent event);
  void post_action(std::function<void()> action);

  // Delivers everything queued so far; the idle source calls it. Main thread only.
  void drain();

 private:
  using Item = std::variant<PageEvent, std::function<void()>>;
  void post(Item item);

  std::function<void(std::vector<PageEvent>&)> deliver_events_;
  std::mutex mutex_;
  std::vector<Item> items_;
  bool scheduled_ = false;
};

}  // namespace vallix

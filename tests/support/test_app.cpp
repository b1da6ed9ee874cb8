/*
 * Stands in for the desktop around an application handle and calls commands on it from a test. The
 * opener and the process starter each either fail with the text a test put in `failure`, recording
 * nothing, or note the request and report success. A call hands the command to dispatch, then
 * blocks on a slot shared with the reply callback until a reply arrives or the time runs out.
 * Emitted events gather under a mutex, so one thread may read them while another emits.
 */
#include "support/test_app.h"

#include <condition_variable>
#include <memory>
#include <stdexcept>

#include "commands/dispatch.h"
#include "core/json/json_value.h"
#include "core/json/json_writer.h"

#include <gtest/gtest.h>

namespace vallix::testing {

Expected<void> FakeOpener::open_url(const std::string& url) {
  if (failure) return fail(*failure);
  opened.push_back(url);
  return {};
}

void FakeOpener::show_item(const std::string& path, Done done) {
  if (failure) return done(fail(*failure));
  shown.push_back(path);
  done({});
}

Expected<void> FakeProcessStarter::start(const std::string& program, const std::vector<std::string>& arguments) {
  if (failure) return fail(*failure);
  started.emplace_back(program, arguments);
  return {};
}

void RecordingEvents::emit(std::string_view event, std::string payload_json) {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.emplace_back(std::string(event), std::move(payload_json));
}

std::vector<std::pair<std::string, std::string>> RecordingEvents::events() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_;
}

// `app` is the last member, so the fakes whose addresses it takes are built before it and
// destroyed after it.
TestApp::TestApp(std::string resource_dir) : app(AppServices{&opener, &events, std::move(resource_dir), &processes}) {}

Reply TestApp::call(const std::string& name, std::string_view args_json, std::chrono::seconds timeout) {
  struct Slot {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<Reply> reply;
    int count = 0;
  };
  // The callback shares ownership of the slot, so a reply that comes after the timeout has thrown
  // still finds it alive.
  auto slot = std::make_shared<Slot>();
  dispatch(app, name, args_json, ReplyChannel([slot](Reply r) {
             std::lock_guard<std::mutex> lock(slot->mutex);
             ++slot->count;
             slot->reply = std::move(r);
             slot->done.notify_all();
           }));
  std::unique_lock<std::mutex> lock(slot->mutex);
  // The predicate also covers a reply given inside dispatch, before the wait begins: it is seen at
  // once and no notification is needed.
  if (!slot->done.wait_for(lock, timeout, [&] { return slot->reply.has_value(); }))
    throw std::runtime_error("no reply from " + name);
  return *slot->reply;
}

std::vector<uint64_t> progress_done_values(const TestApp& t, uint64_t phase) {
  std::vector<uint64_t> done;
  // events() returns a copy, so the lock is not held while the payloads are parsed.
  for (const auto& [name, payload] : t.events.events()) {
    EXPECT_EQ(name, "scan-progress");
    const auto v = JsonValue::parse(payload);
    EXPECT_EQ(*v->find("phase")->to_u64(), phase) << payload;
    done.push_back(*v->find("done")->to_u64());
  }
  return done;
}

std::string error_json(const std::string& text) { return json_string(text); }

}  // namespace vallix::testing

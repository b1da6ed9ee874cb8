// An application handle with recording fakes of the desktop services, and a
// way to call commands exactly as the page does and wait for the one reply.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "commands/reply.h"
#include "core/app_handle.h"

namespace vallix::testing {

class FakeOpener : public Opener {
 public:
  Expected<void> open_url(const std::string& url) override;
  void show_item(const std::string& path, Done done) override;

  std::optional<std::string> failure;  // when set, every call fails with it
  std::vector<std::string> opened;
  std::vector<std::string> shown;
};

class RecordingEvents : public EventSink {
 public:
  void emit(std::string_view event, std::string payload_json) override;
  std::vector<std::pair<std::string, std::string>> events() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> events_;
};

// Records every start instead of starting anything.
class FakeProcessStarter : public ProcessStarter {
 public:
  Expected<void> start(const std::string& program, const std::vector<std::string>& arguments) override;

  std::optional<std::string> failure;  // when set, every start fails with it
  std::vector<std::pair<std::string, std::vector<std::string>>> started;
};

// How long a test waits for a reply before it calls the command silent. A
// test checks what the reply says, not how soon it comes: a scan of a folder
// of decompression bombs on a machine loaded by a dozen builds takes minutes.
inline constexpr std::chrono::seconds kReplyRoom{300};

struct TestApp {
  explicit TestApp(std::string resource_dir = "");

  // Dispatches the command and waits (up to `timeout`) for its reply.
  Reply call(const std::string& name, std::string_view args_json = "{}", std::chrono::seconds timeout = kReplyRoom);

  FakeOpener opener;
  RecordingEvents events;
  FakeProcessStarter processes;
  AppHandle app;
};

// The "done" values of the recorded "scan-progress" events, in order; every
// recorded event must be one of phase `phase`.
std::vector<uint64_t> progress_done_values(const TestApp& t, uint64_t phase);

// The JSON string `text` as the page would see an error text.
std::string error_json(const std::string& text);

}  // namespace vallix::testing

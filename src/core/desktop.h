// Desktop services the core needs, behind small interfaces. The real ones
// live in src/platform and are handed in by the shell; tests hand in fakes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.h"

namespace vallix {

// Opens addresses and files with the desktop's default applications.
class Opener {
 public:
  virtual ~Opener() = default;
  // Opens a web address in the default browser.
  virtual Expected<void> open_url(const std::string& url) = 0;
  // Shows a file selected in its folder in the file manager. Returns at once;
  // `done` runs on the calling thread's main loop once the desktop has
  // accepted the request or refused it (never with the window waiting).
  using Done = std::function<void(Expected<void>)>;
  virtual void show_item(const std::string& path, Done done) = 0;
};

// Starts other programs.
class ProcessStarter {
 public:
  virtual ~ProcessStarter() = default;
  // Starts `program` (a path, or a bare name looked up along PATH) with
  // `arguments` after its name, inheriting the environment, the working
  // folder and the standard input, output and error, and nothing else.
  // Returns once the program runs; never waits for it to end. Errors: the
  // operating system's text.
  virtual Expected<void> start(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

// Named events to the page. May be called from any thread; never waits for
// the page or the main thread.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void emit(std::string_view event, std::string payload_json) = 0;
};

}  // namespace vallix

// Desktop services the core needs, behind small interfaces. The real ones
// live in src/platform and are handed in by the shell; tests hand in fakes.
#pragma once

#include <string>
#include <string_view>

#include "core/expected.h"

namespace vallix {

// Opens addresses and files with the desktop's default applications.
class Opener {
 public:
  virtual ~Opener() = default;
  // Opens a web address in the default browser.
  virtual Expected<void> open_url(const std::string& url) = 0;
  // Shows a file selected in its folder in the file manager.
  virtual Expected<void> show_item(const std::string& path) = 0;
};

// Named events to the page. May be called from any thread; never waits for
// the page or the main thread.
class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void emit(std::string_view event, std::string payload_json) = 0;
};

}  // namespace vallix

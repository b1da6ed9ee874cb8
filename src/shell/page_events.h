// Named events to the page. The core and the shell post them from any
// thread; the main thread hands each run of them to the page as one script
// that calls the page's event entry once per event, in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/desktop.h"
#include "shell/main_queue.h"

namespace vallix {

// The page's function that receives (event name, payload JSON text). The
// page's transport module defines it.
inline constexpr std::string_view kPageEventEntry = "__vallixEvent";

// An event name is letters and digits of any script and "-", "/", ":", "_";
// anything else (a space, a dot, invalid UTF-8, nothing at all) is refused.
bool page_event_name_ok(std::string_view name);

// The script that delivers `events`. Names and payloads travel as string
// literals, the payload parsed by the page, so no payload text can ever be
// read as code.
std::string page_event_script(const std::vector<PageEvent>& events);

// The shell's `EventSink`: checks the name and queues the event; never waits.
class QueueEventSink final : public EventSink {
 public:
  explicit QueueEventSink(MainQueue& queue) : queue_(queue) {}
  void emit(std::string_view event, std::string payload_json) override;

 private:
  MainQueue& queue_;
};

}  // namespace vallix

#include "shell/page_events.h"

#include <glib.h>

#include "core/json/json_writer.h"
#include "core/progress.h"

namespace vallix {

bool page_event_name_ok(std::string_view name) {
  // The core's rule for event names, and no event without a name.
  return !name.empty() && is_valid_event_name(name);
}

std::string page_event_script(const std::vector<PageEvent>& events) {
  std::string script = "(function(e){var f=window.";
  script += kPageEventEntry;
  script += ";if(typeof f!=='function')return;for(var i=0;i<e.length;i+=2){try{f(e[i],e[i+1]);}catch(x){}}})([";
  for (size_t i = 0; i < events.size(); ++i) {
    if (i) script += ',';
    append_json_string(script, events[i].name);
    script += ',';
    append_json_string(script, events[i].payload_json);
  }
  script += "]);";
  return script;
}

void QueueEventSink::emit(std::string_view event, std::string payload_json) {
  if (!page_event_name_ok(event)) return;  // refused: the sender carries on, nothing is sent
  queue_.post_event(PageEvent{std::string(event), std::move(payload_json)});
}

}  // namespace vallix

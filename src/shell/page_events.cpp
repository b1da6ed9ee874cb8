#include "shell/page_events.h"

#include <glib.h>

#include "core/json/json_writer.h"

namespace vallix {

bool page_event_name_ok(std::string_view name) {
  if (name.empty() || !g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) return false;
  const char* end = name.data() + name.size();
  for (const char* p = name.data(); p < end; p = g_utf8_next_char(p)) {
    gunichar c = g_utf8_get_char(p);
    if (c == '-' || c == '/' || c == ':' || c == '_') continue;
    if (!g_unichar_isalnum(c)) return false;
  }
  return true;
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

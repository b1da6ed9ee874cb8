/*
 * Runs one named operation for the page and answers through the reply channel passed with it. The
 * name is tested for the automation prefix, then against the granted names, then against the known
 * operations, whose branches read their own arguments. File dialogs and the event test take the
 * reply with them; the others answer before returning. Until set_window supplies a window, only
 * automation operations can succeed.
 */
#include "shell/shell_operations.h"

#include <cmath>
#include <string>
#include <thread>

#include "core/json/json_writer.h"
#include "shell/script_values.h"
#include "shell/window_events.h"

namespace vallix {
namespace {

// Gaps are tolerated: without a list the result is empty, and a filter lacking a name or
// extensions is still added with that part empty. Every reference taken here is released here.
std::vector<DialogFilter> read_filters(JSCValue* args) {
  std::vector<DialogFilter> filters;
  JSCValue* list = script_member(args, "filters");
  std::vector<JSCValue*> items = script_array_items(list);
  for (JSCValue* item : items) {
    DialogFilter filter;
    filter.name = script_text(item, "name").value_or("");
    JSCValue* extensions = script_member(item, "extensions");
    std::vector<JSCValue*> names = script_array_items(extensions);
    for (JSCValue* name : names) {
      // Converting a number such as 7 would yield the text "7", so entries that are not strings
      // are skipped first.
      if (!jsc_value_is_string(name)) continue;
      gchar* text = jsc_value_to_string(name);
      filter.extensions.emplace_back(text);
      g_free(text);
    }
    release_script_values(names);
    if (extensions) g_object_unref(extensions);
    filters.push_back(std::move(filter));
  }
  release_script_values(items);
  if (list) g_object_unref(list);
  return filters;
}

}  // namespace

bool ShellOperations::granted(std::string_view op) const {
  for (const std::string& name : context_.grant.operations) {
    if (name == op) return true;
  }
  return false;
}

void ShellOperations::call(std::string_view op, JSCValue* args, ReplyChannel reply) {
  // The prefix is 11 characters long. This test comes before the grant check, so automation
  // operations need no grant.
  if (automation_ && op.substr(0, 11) == "automation_") return call_automation(op, args, std::move(reply));
  if (!granted(op) || !window_) return reply.error_text("Command shell:" + std::string(op) + " not found");

  if (op == shell_ops::kOpenDialog || op == shell_ops::kSaveDialog) {
    FileDialogOptions options;
    options.save = op == shell_ops::kSaveDialog;
    options.directory = script_flag(args, "directory").value_or(false);
    options.multiple = script_flag(args, "multiple").value_or(false);
    options.title = script_text(args, "title").value_or("");
    options.default_path = script_text(args, "defaultPath").value_or("");
    options.filters = read_filters(args);
    return dialogs_.show(window_, std::move(options), std::move(reply));
  }
  if (op == shell_ops::kOpenUrl) {
    std::optional<std::string> url = script_text(args, "url");
    if (!url) return reply.error_text("open_url needs the address as text");
    Expected<void> opened = opener_.open_url(*url);
    if (!opened) return reply.error_text(opened.error());
    return reply.success_json("null");
  }
  if (op == shell_ops::kWindowSize) {
    return reply.success_json(window_size_json(view_));
  }
  if (op == shell_ops::kSetZoom) {
    std::optional<double> factor = script_number(args, "factor");
    // NaN makes both comparisons false, so isfinite has to catch it. A factor of 10 passes; 0 and
    // 10.5 are refused.
    if (!factor || !std::isfinite(*factor) || *factor <= 0 || *factor > 10) {
      return reply.error_text("the zoom factor must be a number above 0 and at most 10");
    }
    webkit_web_view_set_zoom_level(view_, *factor);
    return reply.success_json("null");
  }
  reply.error_text("Command shell:" + std::string(op) + " not found");
}

void ShellOperations::call_automation(std::string_view op, JSCValue* args, ReplyChannel reply) {
  if (op == "automation_dialog_answer") {
    JSCValue* answer = script_member(args, "answer");
    gchar* json = answer ? jsc_value_to_json(answer, 0) : nullptr;
    dialogs_.queue_answer(json ? json : "null");
    g_free(json);
    if (answer) g_object_unref(answer);
    return reply.success_json("null");
  }
  if (op == "automation_dialog_requests") return reply.success_json(dialogs_.take_request_log());
  if (op == "automation_emit") {
    std::string event = script_text(args, "event").value_or("automation-probe");
    double count = script_number(args, "count").value_or(0);
    // Written as a negated range so that NaN is refused too. The later cast drops the fraction:
    // 2.9 emits seq 0 and 1, then replies with emitted 2.
    if (!(count >= 0 && count <= 1e6)) return reply.error_text("count must lie between 0 and 1000000");
    // Emitted from a worker thread, as the core's long commands do, and
    // answered from it right after the last event.
    std::thread([this, event, n = static_cast<long>(count), reply = std::move(reply)]() mutable {
      for (long i = 0; i < n; ++i) events_.emit(event, "{\"seq\":" + std::to_string(i) + "}");
      reply.success_json("{\"emitted\":" + std::to_string(n) + "}");
    }).detach();
    // The reply now belongs to the thread; falling through to the error below would use a
    // moved-from channel.
    return;
  }
  reply.error_text("Command shell:" + std::string(op) + " not found");
}

}  // namespace vallix

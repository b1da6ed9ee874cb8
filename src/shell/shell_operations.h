// The shell's own operations the page reaches through its command channel
// as "shell:<name>": file dialogs, opening an address in the browser, the
// window's inner size and scale factor, and the web view's zoom. Only the
// operations the application context grants are answered.
//
// With --automation two test operations exist as well: automation_dialog_*
// (answers for the dialogs, and the log of what was asked) and
// automation_emit (events from a worker thread, then the reply), which
// proves the ordering of events and replies in the real window. Without the
// flag they do not exist.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string_view>

#include "commands/reply.h"
#include "core/desktop.h"
#include "shell/app_context.h"
#include "shell/file_dialogs.h"

namespace vallix {

class ShellOperations {
 public:
  ShellOperations(const AppContext& context, bool automation, Opener& opener, EventSink& events, FileDialogs& dialogs)
      : context_(context), automation_(automation), opener_(opener), events_(events), dialogs_(dialogs) {}

  void set_window(GtkWindow* window, WebKitWebView* view) {
    window_ = window;
    view_ = view;
  }

  // Main thread. `args` may be null (no arguments given).
  void call(std::string_view op, JSCValue* args, ReplyChannel reply);

 private:
  bool granted(std::string_view op) const;
  void call_automation(std::string_view op, JSCValue* args, ReplyChannel reply);

  const AppContext& context_;
  bool automation_;
  Opener& opener_;
  EventSink& events_;
  FileDialogs& dialogs_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
};

}  // namespace vallix

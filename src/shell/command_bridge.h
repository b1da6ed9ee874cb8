// The page's command channel. The page posts {cmd, args} to the
// reply-capable message handler "vallix"; every post gets exactly one reply,
// the two-element array [true, value] or [false, error], which the page's
// transport turns into a resolved or a rejected promise. Names beginning
// with "shell:" are the shell's own operations; every other name goes to the
// dispatcher. Replies may be produced on any thread: they travel through the
// main queue, behind the events the same work emitted before them.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string_view>

#include "commands/reply.h"
#include "core/app_handle.h"
#include "shell/main_queue.h"

namespace vallix {

inline constexpr const char* kMessageHandlerName = "vallix";
inline constexpr std::string_view kShellOperationPrefix = "shell:";

class CommandBridge {
 public:
  using ShellOperationHandler = std::function<void(std::string_view op, JSCValue* args, ReplyChannel reply)>;

  CommandBridge(AppHandle& app, MainQueue& queue, ShellOperationHandler shell_operations);

  // Registers the message handler on the view's content manager. Messages
  // are taken only while the view shows the application's own page.
  void attach(WebKitWebView* view);

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                             gpointer self);
  void handle(JSCValue* message, WebKitScriptMessageReply* reply);

  AppHandle& app_;
  MainQueue& queue_;
  ShellOperationHandler shell_operations_;
  WebKitWebView* view_ = nullptr;
};

}  // namespace vallix

// The page's command channel. The page posts {cmd, args} to the
// reply-capable message handler "vallix"; every post gets exactly one reply,
// the two-element array [true, value] or [false, error], which the page's
// transport turns into a resolved or a rejected promise. Names beginning
// with "shell:" are the shell's own operations; every other name goes to the
// dispatcher. Replies may be produced on any thread: they travel through the
// main queue, behind the events the same work emitted before them.
//
// The page sends a command's arguments as JSON text ({cmd, json}); a long
// text comes in pieces of about a mebibyte ({piece, call} each, then {cmd,
// json, call} with the last), each its own message, so that the main thread
// takes other calls between them. A long text is read on a thread of its
// own, and the command starts on the main thread once it is read: a call
// with a huge argument never holds up the small calls sent after it, which
// may therefore be answered first. Arguments given as a script object
// ({cmd, args}) are still taken.
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "commands/reply.h"
#include "core/app_handle.h"
#include "shell/long_replies.h"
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
  bool take_piece(JSCValue* message, ReplyChannel& channel);
  bool serve_reply_piece(JSCValue* message, WebKitScriptMessageReply* reply);
  void dispatch_text(std::string name, std::string json, ReplyChannel channel);

  AppHandle& app_;
  MainQueue& queue_;
  ShellOperationHandler shell_operations_;
  WebKitWebView* view_ = nullptr;
  // The pieces of long argument texts received so far, by the page's call
  // number; touched only on the main thread.
  std::unordered_map<uint64_t, std::string> pieces_;
  size_t pieces_bytes_ = 0;
  LongReplies long_replies_;
};

// Argument texts up to this many bytes are read on the main thread at once;
// reading a longer one there would keep the window from other calls.
inline constexpr size_t kArgumentsReadInline = 256 * 1024;
// The most the pieces of unfinished calls may hold together.
inline constexpr size_t kArgumentPiecesLimit = size_t{1} << 30;

}  // namespace vallix

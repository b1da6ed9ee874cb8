#include "shell/command_bridge.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <string>

#include "commands/dispatch.h"
#include "core/json/json_writer.h"
#include "core/task_runtime.h"
#include "shell/page_policy.h"
#include "shell/script_values.h"

namespace vallix {
namespace {

// The page side of one call; touched only on the main thread.
struct PageCall {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  LongReplies* long_replies;
};

// The reply goes to the page as the JSON text of [ok, value], which the
// page's transport parses itself: a script value handed across to the page
// does not keep the order of an object's members, and the core writes every
// reply's members in their documented order. A long text is kept for the
// page to take in pieces instead, and the page gets {"long": id, "pieces": n}.
void answer_page(PageCall* call, Reply reply) {
  const char* head = reply.ok ? "[true," : "[false,";
  std::string text;
  if (std::strlen(head) + reply.json.size() + 1 > kLongReplyBytes) {
    // Framed as the pieces are cut: joining first would copy the whole reply
    // into fresh memory here, a tenth of a second or more at 25 MB.
    const LongReplies::Kept kept = call->long_replies->keep(head, std::move(reply.json), "]");
    text = "{\"long\":" + std::to_string(kept.id) + ",\"pieces\":" + std::to_string(kept.pieces) + "}";
  } else {
    text.reserve(reply.json.size() + 8);
    text += head;
    text += reply.json.empty() ? "null" : reply.json;
    text += ']';
    std::string().swap(reply.json);
  }
  JSCValue* value = jsc_value_new_string(call->context, text.c_str());
  webkit_script_message_reply_return_value(call->reply, value);
  g_object_unref(value);
  webkit_script_message_reply_unref(call->reply);
  g_object_unref(call->context);
  delete call;
}

// Shared by every copy of a call's reply sink; may die on any thread. If the
// work drops its channel without answering, the page still hears once.
class CallTicket {
 public:
  CallTicket(MainQueue& queue, PageCall* call) : queue_(queue), call_(call) {}
  CallTicket(const CallTicket&) = delete;
  ~CallTicket() { answer(Reply{false, json_string("the command ended without a reply")}); }

  void answer(Reply reply) {
    if (answered_.exchange(true)) return;
    PageCall* call = call_;
    queue_.post_action([call, reply = std::move(reply)]() mutable { answer_page(call, std::move(reply)); });
  }

 private:
  MainQueue& queue_;
  PageCall* call_;
  std::atomic<bool> answered_{false};
};

ReplyChannel channel_for(MainQueue& queue, WebKitScriptMessageReply* reply, JSCContext* context,
                         LongReplies& long_replies) {
  auto ticket = std::make_shared<CallTicket>(
      queue, new PageCall{webkit_script_message_reply_ref(reply), JSC_CONTEXT(g_object_ref(context)), &long_replies});
  return ReplyChannel([ticket](Reply r) { ticket->answer(std::move(r)); });
}

}  // namespace

CommandBridge::CommandBridge(AppHandle& app, MainQueue& queue, ShellOperationHandler shell_operations)
    : app_(app), queue_(queue), shell_operations_(std::move(shell_operations)) {}

void CommandBridge::attach(WebKitWebView* view) {
  view_ = view;
  WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, kMessageHandlerName, nullptr);
  g_signal_connect(manager, (std::string("script-message-with-reply-received::") + kMessageHandlerName).c_str(),
                   G_CALLBACK(on_message), this);
}

gboolean CommandBridge::on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                                   gpointer self) {
  static_cast<CommandBridge*>(self)->handle(message, reply);
  return TRUE;
}

void CommandBridge::handle(JSCValue* message, WebKitScriptMessageReply* reply) {
  if (serve_reply_piece(message, reply)) return;
  ReplyChannel channel = channel_for(queue_, reply, jsc_value_get_context(message), long_replies_);

  // Every frame the view can hold is on the application's origin (navigation
  // elsewhere is refused); a page that is not ours gets no command.
  const char* page = webkit_web_view_get_uri(view_);
  if (!page || !is_app_url(page)) {
    channel.error_text("commands are only taken from the application's own page");
    return;
  }
  if (take_piece(message, channel)) return;
  std::optional<std::string> name = script_text(message, "cmd");
  if (!name) {
    channel.error_text("a command call needs the command name as text");
    return;
  }
  JSCValue* args = script_member(message, "args");
  if (name->substr(0, kShellOperationPrefix.size()) == kShellOperationPrefix) {
    shell_operations_(std::string_view(*name).substr(kShellOperationPrefix.size()), args, std::move(channel));
  } else if (std::optional<std::string> json = script_text(message, "json")) {
    // The page's own form: the text, after the pieces sent before it.
    if (std::optional<double> call = script_number(message, "call")) {
      const auto it = pieces_.find(static_cast<uint64_t>(*call));
      if (it != pieces_.end()) {
        pieces_bytes_ -= it->second.size();
        *json = std::move(it->second) + *json;
        pieces_.erase(it);
      }
    }
    dispatch_text(std::move(*name), std::move(*json), std::move(channel));
  } else {
    // Arguments as a script object travel to the command as JSON text. They
    // are never logged.
    gchar* text = args ? jsc_value_to_json(args, 0) : nullptr;
    dispatch_text(std::move(*name), text ? text : "{}", std::move(channel));
    g_free(text);
  }
  if (args) g_object_unref(args);
}

bool CommandBridge::serve_reply_piece(JSCValue* message, WebKitScriptMessageReply* reply) {
  const std::optional<double> id = script_number(message, "reply");
  if (!id) return false;
  const char* page = webkit_web_view_get_uri(view_);
  const std::optional<double> part = script_number(message, "part");
  std::optional<GBytes*> piece;
  if (page && is_app_url(page) && part && *part >= 0)
    piece = long_replies_.take(static_cast<uint64_t>(*id), static_cast<size_t>(*part));
  if (!piece) {
    webkit_script_message_reply_return_error_message(reply, "no piece of a reply waits under this number");
    return true;
  }
  // The piece as it is: the page joins the pieces and parses the whole.
  JSCValue* value = jsc_value_new_string_from_bytes(jsc_value_get_context(message), *piece);
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
  g_bytes_unref(*piece);
  return true;
}

bool CommandBridge::take_piece(JSCValue* message, ReplyChannel& channel) {
  std::optional<std::string> piece = script_text(message, "piece");
  if (!piece) return false;
  const std::optional<double> call = script_number(message, "call");
  if (!call) {
    channel.error_text("a piece of a command's arguments needs its call number");
    return true;
  }
  const uint64_t id = static_cast<uint64_t>(*call);
  if (pieces_bytes_ + piece->size() > kArgumentPiecesLimit) {
    // Something sends pieces and never finishes its calls: let them all go.
    pieces_.clear();
    pieces_bytes_ = 0;
    channel.error_text("the arguments of the command are too long");
    return true;
  }
  pieces_bytes_ += piece->size();
  pieces_[id] += *piece;
  channel.send(Reply{true, "null"});
  return true;
}

void CommandBridge::dispatch_text(std::string name, std::string json, ReplyChannel channel) {
  if (json.size() <= kArgumentsReadInline) {
    dispatch(app_, std::move(name), json, std::move(channel));
    return;
  }
  // Reading tens of megabytes of JSON takes long enough to freeze the
  // window; the command itself still starts on the main thread.
  struct LongCall {
    std::string name;
    std::string json;
    Payload payload;
    ReplyChannel channel;
  };
  auto call = std::make_shared<LongCall>(LongCall{std::move(name), std::move(json), {}, std::move(channel)});
  AppHandle& app = app_;
  MainQueue& queue = queue_;
  TaskRuntime::shared().spawn([&app, &queue, call](uint64_t) {
    call->payload = parse_payload(call->json);
    std::string().swap(call->json);
    queue.post_action([&app, call] {
      dispatch_payload(app, std::move(call->name), std::move(call->payload), std::move(call->channel));
    });
  });
}

}  // namespace vallix

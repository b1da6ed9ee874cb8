#include "commands/dispatcher.h"

#include <exception>
#include <memory>

#include "commands/command_table.h"
#include "commands/dispatch.h"
#include "commands/responders.h"
#include "core/quoted_text.h"
#include "core/task_runtime.h"

namespace vallix {
namespace {

Reply run_handler(const CommandSpec& entry, AppHandle& app, const Payload& payload) {
  try {
    return entry.handler(app, ArgReader(entry.name, payload));
  } catch (const ArgumentError& e) {
    return reply_error(e.text);
  }
}

}  // namespace

std::string task_panic_text(uint64_t task_number, const char* message) {
  std::string text = "task " + std::to_string(task_number) + " panicked";
  if (message) text += " with message " + quoted_text(message);
  return text;
}

bool invoke_handler(AppHandle& app, CommandCall call) {
  const CommandSpec* entry = find_command(call.name);
  if (!entry) return false;

  if (entry->deferred) {
    try {
      entry->deferred(app, ArgReader(entry->name, call.payload), call.reply);
    } catch (const ArgumentError& e) {
      call.reply.send(reply_error(e.text));
    } catch (const std::exception& e) {
      call.reply.send(reply_error(e.what()));
    }
    return true;
  }

  if (entry->runs == Runs::main) {
    Reply reply;
    try {
      reply = run_handler(*entry, app, call.payload);
    } catch (const std::exception& e) {
      // A fault inside a short command must not take the window down with it.
      reply = reply_error(e.what());
    }
    call.reply.send(std::move(reply));
    return true;
  }

  run_as_task(app, *entry, std::move(call));
  return true;
}

void run_as_task(AppHandle& app, const CommandSpec& entry, CommandCall call) {
  // The whole call moves into the task; nothing is read before it runs.
  auto moved = std::make_shared<CommandCall>(std::move(call));
  TaskRuntime::shared().spawn([&entry, &app, moved](uint64_t number) {
    Reply reply;
    try {
      reply = run_handler(entry, app, moved->payload);
    } catch (const std::exception& e) {
      reply = reply_error(task_panic_text(number, e.what()));
    } catch (...) {
      reply = reply_error(task_panic_text(number, nullptr));
    }
    moved->reply.send(std::move(reply));
  });
}

Payload parse_payload(std::string_view args_json) {
  Payload payload;
  if (auto parsed = JsonValue::parse(args_json)) {
    payload.json = std::move(*parsed);
  } else {
    payload.json_error = parsed.error();
  }
  return payload;
}

void dispatch_payload(AppHandle& app, std::string name, Payload payload, ReplyChannel reply) {
  // The dispatcher drops an unknown call without answering; answer it here
  // as the shell's own refusal, with the name as sent.
  if (!find_command(name)) {
    reply.error_text("Command " + name + " not found");
    return;
  }
  invoke_handler(app, CommandCall{std::move(name), std::move(payload), std::move(reply)});
}

void dispatch(AppHandle& app, std::string name, std::string_view args_json, ReplyChannel reply) {
  // An unknown command's arguments are never read.
  Payload payload = find_command(name) ? parse_payload(args_json) : Payload{};
  dispatch_payload(app, std::move(name), std::move(payload), std::move(reply));
}

}  // namespace vallix

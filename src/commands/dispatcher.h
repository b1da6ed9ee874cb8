// The single entry of the page's calls into the core.
#pragma once

#include <string>

#include "commands/args.h"
#include "commands/reply.h"
#include "core/app_handle.h"

namespace vallix {

struct CommandCall {
  std::string name;
  Payload payload;
  ReplyChannel reply;
};

// Runs a call of one of the 35 commands and returns true: the reply has been
// sent (main-thread command) or will be sent by the command's task. Returns
// false for any other name, dropping the call without a reply.
bool invoke_handler(AppHandle& app, CommandCall call);

struct CommandSpec;

// Starts a long command as a task of the shared runtime; its reply is sent
// when the task ends. A body that throws replies the task failure text.
// `entry` must outlive the task.
void run_as_task(AppHandle& app, const CommandSpec& entry, CommandCall call);

// The failure text of a task whose body threw: "task <n> panicked with
// message \"<text>\"", or "task <n> panicked" when there is no text.
std::string task_panic_text(uint64_t task_number, const char* message);

}  // namespace vallix

// The 35 commands of the page: their names, where they run and their handlers.
#pragma once

#include <span>
#include <string_view>

#include "commands/args.h"
#include "commands/reply.h"
#include "core/app_handle.h"

namespace vallix {

enum class Runs {
  main,       // on the main thread, finished before the dispatcher returns
  task,       // as a task whose body runs on a blocking worker thread
  task_only,  // as a task that does its work itself
};

// Reads the command's shared state and arguments with `args` (in the order
// the command declares them) and produces its one reply. Argument failures
// are thrown as ArgumentError by the reader.
using CommandHandler = Reply (*)(AppHandle& app, const ArgReader& args);

// A main-thread command whose reply comes later (when a desktop service has
// answered): it reads its arguments, then moves the channel out of `reply`
// and sends on it when its work ends. Until it moves the channel, a thrown
// argument error is still replied by the dispatcher.
using DeferredHandler = void (*)(AppHandle& app, const ArgReader& args, ReplyChannel& reply);

struct CommandSpec {
  std::string_view name;
  Runs runs;
  CommandHandler handler;
  DeferredHandler deferred = nullptr;  // set instead of `handler` (Runs::main only)
};

std::span<const CommandSpec> command_table();

// The command of that exact name (case-sensitive), or nullptr.
const CommandSpec* find_command(std::string_view name);

}  // namespace vallix

// The entry of every call of the page: a command name, its JSON arguments and
// the channel that takes its one reply. Safe to call from the main thread
// only; replies may arrive on any thread.
#pragma once

#include <string>
#include <string_view>

#include "commands/args.h"
#include "commands/reply.h"
#include "core/app_handle.h"

namespace vallix {

// Runs the named command with the arguments given as JSON text (normally an
// object). Unknown names are answered "Command <name> not found", as the
// shell answers them; arguments that the JSON reader refuses (too deeply
// nested, a lone surrogate, no JSON at all) fail the first argument a command
// reads with the reader's own text.
void dispatch(AppHandle& app, std::string name, std::string_view args_json, ReplyChannel reply);

// The two halves of dispatch, for a caller that reads long arguments on
// another thread: the arguments read from JSON text (safe on any thread),
// then the call (main thread only).
Payload parse_payload(std::string_view args_json);
void dispatch_payload(AppHandle& app, std::string name, Payload payload, ReplyChannel reply);

}  // namespace vallix

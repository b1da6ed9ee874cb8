// Runs one piece of start-up work on a dedicated thread with an 8 MiB stack
// and waits for it. Building the application context is deep, recursive work
// (the embedded asset table, parsed constants), and the main thread's stack
// is whatever the desktop gave us.
#pragma once

#include <functional>

namespace vallix {

// Calls `body` on a new thread named `name` whose stack is 8 MiB and waits
// for it. If the thread cannot be created the process stops with
// "unable to create thread with 8MiB stack: <system text>"; if `body` throws,
// one line saying that `what` panicked during creation goes to standard error.
// Either way the exit status is 101.
void run_on_startup_thread(const char* name, const char* what, const std::function<void()>& body);

inline constexpr size_t kStartupStackBytes = 8 * 1024 * 1024;

}  // namespace vallix

/*
 * Runs the work on a second thread while the caller blocks, and turns a failed start or an escaped
 * exception into process exit.
 */
#include "core/startup_thread.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "core/os_error.h"

namespace vallix {
namespace {

// Lives on the caller's stack and borrows name and body; the join keeps them valid for the thread.
struct StartupWork {
  const char* name;
  const std::function<void()>* body;
  bool failed = false;
};

void* startup_main(void* arg) {
  auto* work = static_cast<StartupWork*>(arg);
  // Thread names are limited to 15 bytes; a longer one is simply not set.
  pthread_setname_np(pthread_self(), work->name);
  // An exception leaving a thread's start function would terminate the process before the caller
  // could print its message.
  try {
    (*work->body)();
  } catch (...) {
    work->failed = true;
  }
  return nullptr;
}

}  // namespace

void run_on_startup_thread(const char* name, const char* what, const std::function<void()>& body) {
  StartupWork work{name, &body};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, kStartupStackBytes);
  pthread_t thread;
  if (rc == 0) rc = pthread_create(&thread, &attr, startup_main, &work);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", os_error_text(rc).c_str());
    std::exit(101);
  }
  pthread_join(thread, nullptr);
  // The join orders the thread's write before this read, so a plain bool suffices.
  if (work.failed) {
    std::fprintf(stderr, "%s panicked during creation\n", what);
    std::exit(101);
  }
}

}  // namespace vallix

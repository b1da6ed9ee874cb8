/*
 * Runs callables on a dedicated startup thread and checks its stack size, that the caller waits,
 * and how failures end the process. The exits are checked in death tests, whose child process
 * takes the exit and the lowered memory limit, so the test runner survives both.
 */
#include "core/startup_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace vallix {
namespace {

TEST(StartupThread, RunsTheBodyOnAnEightMebibyteStackAndWaits) {
  size_t stack = 0;
  bool other_thread = false;
  const pthread_t caller = pthread_self();
  // The body writes to the caller's locals by reference; this works because the call returns after
  // the body has finished.
  run_on_startup_thread("context-build", "the context", [&] {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    other_thread = !pthread_equal(caller, pthread_self());
  });
  EXPECT_TRUE(other_thread);
  EXPECT_GE(stack, kStartupStackBytes);
}

TEST(StartupThreadDeathTest, AFailingBodyExitsWithStatus101) {
  EXPECT_EXIT(run_on_startup_thread("context-build", "the generated application context",
                                    [] { throw std::runtime_error("bad constant"); }),
              ::testing::ExitedWithCode(101), "the generated application context panicked during creation");
}

// Leaves no room for another 8 MiB of address space, then tries to start.
void start_without_address_space() {
  // The first field of statm is the mapped size in pages. Allowing 1 MiB beyond it leaves too
  // little for an 8 MiB stack, so thread creation fails with error 11 (EAGAIN).
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  const rlim_t now = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE);
  rlimit limit{now + (1 << 20), now + (1 << 20)};
  setrlimit(RLIMIT_AS, &limit);
  run_on_startup_thread("context-build", "the context", [] {});
}

TEST(StartupThreadDeathTest, AThreadThatCannotStartExitsWithStatus101) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer cannot run inside a tight address-space limit";
#endif
  EXPECT_EXIT(start_without_address_space(), ::testing::ExitedWithCode(101),
              "unable to create thread with 8MiB stack: .*\\(os error 11\\)");
}

}  // namespace
}  // namespace vallix

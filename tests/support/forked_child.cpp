/*
 * Runs a function in a forked child and brings its text back through a pipe, so changes to process
 * state end with the child. The exit status tells what the text is: 0 for a result, 3 for the
 * message of a caught exception; 4 means the pipe could not be written.
 */
#include "support/forked_child.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <stdexcept>

namespace vallix::testing {
namespace {

void write_all(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) _exit(4);
    done += static_cast<size_t>(n);
  }
}

}  // namespace

std::optional<std::string> run_in_child(const std::function<std::string()>& body, std::string* why) {
  int fds[2];
  if (pipe(fds) != 0) {
    *why = "no pipe";
    return std::nullopt;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    try {
      write_all(fds[1], body());
    } catch (const std::exception& e) {
      write_all(fds[1], e.what());
      _exit(3);
    }
    // _exit skips the exit handlers and stdio buffers inherited from the test process, which would
    // otherwise run or be flushed twice.
    _exit(0);
  }
  // While the parent held its own write end open, read would never report the end.
  close(fds[1]);
  std::string got;
  char buffer[4096];
  // Reading comes before waitpid because a child whose text overfills the pipe blocks until
  // someone reads it.
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *why = got.empty() ? "the child ended abnormally" : got;
    return std::nullopt;
  }
  return got;
}

std::optional<std::string> run_with_file_size_limit(uint64_t bytes, const std::function<std::string()>& body,
                                                    std::string* why) {
  return run_in_child(
      [&] {
        struct rlimit limit {};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(bytes);
        if (signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &limit) != 0)
          throw std::runtime_error("could not limit the file size");
        return body();
      },
      why);
}

}  // namespace vallix::testing

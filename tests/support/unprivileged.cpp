#include "support/unprivileged.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>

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

std::optional<std::string> run_unprivileged(const std::function<std::string()>& body, std::string* why) {
  if (geteuid() != 0) {
    try {
      return body();
    } catch (const std::exception& e) {
      *why = e.what();
      return std::nullopt;
    }
  }
  int fds[2];
  if (pipe(fds) != 0) {
    *why = "no pipe";
    return std::nullopt;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const uid_t nobody = 65534;
    if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 || setresuid(nobody, nobody, nobody) != 0) {
      write_all(fds[1], "could not switch to user 65534");
      _exit(2);
    }
    try {
      write_all(fds[1], body());
    } catch (const std::exception& e) {
      write_all(fds[1], e.what());
      _exit(3);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string got;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *why = got.empty() ? "the unprivileged part ended abnormally" : got;
    return std::nullopt;
  }
  return got;
}

}  // namespace vallix::testing

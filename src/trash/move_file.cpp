#include "trash/move_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/os_error.h"
#include "core/path_text.h"
#include "core/paths.h"
#include "core/temporary_file.h"
#include "trash/step_hook.h"

namespace vallix {
namespace {

MoveOutcome ok() { return {}; }
MoveOutcome os_failure(int error) { return {MoveErrorKind::os, os_error_text(error)}; }
MoveOutcome already_there() { return {MoveErrorKind::already_exists, kAlreadyThere}; }

bool something_at(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

enum class Placed { done, unsupported, failed };

// Gives `from` the name `to` unless something is there: renameat2 with
// RENAME_NOREPLACE, else (a file system without the flag) link and unlink.
// `unsupported` when neither can work here (another file system, or one
// without hard links), with errno set.
Placed place_without_replacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return Placed::done;
  if (errno == EXDEV) return Placed::unsupported;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return Placed::failed;
  if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) != 0) {
    if (errno == EXDEV || errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS) return Placed::unsupported;
    return Placed::failed;
  }
  if (::unlink(from.c_str()) != 0) {
    const int error = errno;
    ::unlink(to.c_str());
    errno = error;
    return Placed::failed;
  }
  return Placed::done;
}

// The content of `in` into `out`: copy_file_range where the kernel can do
// it between these file systems, read and write otherwise.
bool copy_content(int in, int out) {
  bool kernel_copy = true;
  std::vector<char> buffer;
  for (;;) {
    if (kernel_copy) {
      const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t{1} << 30, 0);
      if (n > 0) continue;
      if (n == 0) return true;
      if (errno == EINTR) continue;
      if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
      kernel_copy = false;  // nothing was copied by the failed call
      buffer.resize(size_t{128} << 10);
    }
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (auto written = write_all(
            out, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(buffer.data()), static_cast<size_t>(n)));
        !written) {
      if (errno == 0) errno = ENOSPC;
      return false;
    }
  }
}

// The move between file systems. The destination name appears only once the
// copy is complete and on the disk, and the source goes only after that.
MoveOutcome copy_then_remove(const std::string& source, const std::string& destination) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return os_failure(errno);
  struct stat st {};
  if (::fstat(in, &st) != 0) {
    const int error = errno;
    ::close(in);
    return os_failure(error);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(in);
    return {MoveErrorKind::not_regular, kNotRegularSource};
  }
  const std::string folder = containing_folder(destination);
  // Where the file system allows it, the copy has no name at all until it is
  // complete: a crash then leaves nothing behind. Elsewhere it is written
  // under a hidden temporary name.
  int out = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  std::string temporary;
  if (out < 0) {
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      const int error = errno;
      ::close(in);
      return os_failure(error);
    }
    auto named = create_temporary_file(folder, kMoveTemporaryPrefix, 0600);
    if (!named) {
      ::close(in);
      return {MoveErrorKind::os, named.error()};
    }
    out = named->fd;
    temporary = named->path;
  }
  trash_step("copy created");
  const timespec times[2] = {st.st_atim, st.st_mtim};
  int error = 0;
  if (!copy_content(in, out) || ::fchmod(out, st.st_mode & 07777) != 0 || ::futimens(out, times) != 0 ||
      ::fsync(out) != 0)
    error = errno;
  ::close(in);
  if (error == 0) trash_step("copy written");
  MoveOutcome outcome;
  if (error != 0) {
    outcome = os_failure(error);
  } else if (temporary.empty()) {
    // linkat refuses an existing destination, as a rename without
    // replacing does.
    const std::string self = "/proc/self/fd/" + std::to_string(out);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, destination.c_str(), AT_SYMLINK_FOLLOW) != 0)
      outcome = errno == EEXIST ? already_there() : os_failure(errno);
  } else {
    if (::close(out) != 0) outcome = os_failure(errno);
    out = -1;
    if (outcome) {
      switch (place_without_replacing(temporary, destination)) {
        case Placed::done:
          break;
        case Placed::unsupported:
          // Neither flag nor hard links on this file system: the look at the
          // destination just before is the best guard left.
          if (something_at(destination))
            outcome = already_there();
          else if (::rename(temporary.c_str(), destination.c_str()) != 0)
            outcome = os_failure(errno);
          break;
        case Placed::failed:
          outcome = errno == EEXIST ? already_there() : os_failure(errno);
          break;
      }
    }
  }
  if (out >= 0) ::close(out);
  if (!outcome) {
    if (!temporary.empty()) ::unlink(temporary.c_str());
    return outcome;
  }
  (void)sync_folder(folder);
  trash_step("copy in place");
  if (::unlink(source.c_str()) != 0) {
    const int unlink_error = errno;
    ::unlink(destination.c_str());
    return os_failure(unlink_error);
  }
  return ok();
}

}  // namespace

MoveOutcome move_file(const std::string& source, const std::string& destination) {
  if (!is_system_path(source) || !is_system_path(destination)) return {MoveErrorKind::os, kNulInPath};
  if (something_at(destination)) return already_there();
  switch (place_without_replacing(source, destination)) {
    case Placed::done:
      break;
    case Placed::failed:
      return errno == EEXIST ? already_there() : os_failure(errno);
    case Placed::unsupported: {
      MoveOutcome copied = copy_then_remove(source, destination);
      if (copied) trash_step("file moved");
      return copied;
    }
  }
  trash_step("file moved");
  return ok();
}

}  // namespace vallix

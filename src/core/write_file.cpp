/*
 * Writes a byte span to a path through a plain descriptor and reports the first error met.
 */
#include "core/write_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/os_error.h"
#include "core/path_text.h"
#include "core/temporary_file.h"

namespace vallix {

Expected<void> write_file(const std::string& path, std::span<const uint8_t> bytes) {
  if (!is_system_path(path)) return fail(os_error_text(EINVAL));
  struct stat before {};
  // Asked before open, because O_CREAT makes the file exist and the cleanup below must tell a new
  // file from an old one.
  const bool existed = ::stat(path.c_str(), &before) == 0;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail(last_os_error_text());
  Expected<void> written = write_all(fd, bytes);
  // close can report a delayed write error, but does not replace an earlier one.
  if (::close(fd) != 0 && written) written = fail(last_os_error_text());
  if (!written && !existed) ::unlink(path.c_str());
  return written;
}

}  // namespace vallix

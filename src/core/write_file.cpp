#include "core/write_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/os_error.h"
#include "core/path_text.h"

namespace vallix {

Expected<void> write_all(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(last_os_error_text());
    if (n == 0) return fail(os_error_text(ENOSPC));
    done += static_cast<size_t>(n);
  }
  return {};
}

Expected<void> write_file(const std::string& path, std::span<const uint8_t> bytes) {
  if (!is_system_path(path)) return fail(os_error_text(EINVAL));
  struct stat before{};
  const bool existed = ::stat(path.c_str(), &before) == 0;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail(last_os_error_text());
  Expected<void> written = write_all(fd, bytes);
  if (::close(fd) != 0 && written) written = fail(last_os_error_text());
  if (!written && !existed) ::unlink(path.c_str());
  return written;
}

}  // namespace vallix

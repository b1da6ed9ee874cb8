#include "scan/cache_file_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/path_text.h"
#include "core/paths.h"
#include "core/temporary_file.h"

namespace vallix {

// Read in one call into a buffer of the file's size (more calls only when the
// system returned less). The buffer is not cleared first: on a large cache
// that would touch every page twice.
bool read_cache_file(const std::string& path, uint64_t max_bytes, CacheFileText& out) {
  if (!is_system_path(path)) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 || static_cast<uint64_t>(st.st_size) > max_bytes) {
    close(fd);
    return false;
  }
  // One byte more than the file holds, so that growth shows as a full buffer.
  const size_t capacity = static_cast<size_t>(st.st_size) + 1;
  out.bytes.reset(new char[capacity]);
  out.size = 0;
  for (;;) {
    const ssize_t n = read(fd, out.bytes.get() + out.size, capacity - out.size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || (n > 0 && out.size + static_cast<size_t>(n) == capacity)) {
      close(fd);
      return false;
    }
    if (n == 0) break;
    out.size += static_cast<size_t>(n);
  }
  close(fd);
  return true;
}

void write_cache_file(const std::string& path, std::string_view bytes, std::string_view prefix) {
  if (!is_system_path(path)) return;
  const auto folder = path_parent(path);
  if (!folder) return;
  (void)write_file_replacing(std::string(*folder), path,
                             std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), prefix);
}

}  // namespace vallix

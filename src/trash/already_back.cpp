#include "trash/already_back.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace vallix {
namespace {

class OpenFile {
 public:
  OpenFile(const std::string& path, int flags) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags)) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

std::optional<off_t> regular_size(int fd) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return st.st_size;
}

// Reads up to `size` bytes, fewer only at the end of the file; -1 on error.
ssize_t read_fully(int fd, char* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

bool holds_same_bytes(const std::string& original, const std::string& stored) {
  const OpenFile a(original, O_NOFOLLOW), b(stored, 0);
  const auto size_a = regular_size(a.fd()), size_b = regular_size(b.fd());
  if (!size_a || !size_b || *size_a != *size_b) return false;
  constexpr size_t kChunk = 1 << 20;
  std::vector<char> chunk_a(kChunk), chunk_b(kChunk);
  while (true) {
    const ssize_t n = read_fully(a.fd(), chunk_a.data(), kChunk);
    const ssize_t m = read_fully(b.fd(), chunk_b.data(), kChunk);
    if (n < 0 || n != m || std::memcmp(chunk_a.data(), chunk_b.data(), static_cast<size_t>(n)) != 0) return false;
    if (n == 0) return true;
  }
}

}  // namespace vallix

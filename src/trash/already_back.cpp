/*
 * Compares two files byte for byte, but only after both have opened, proved to be regular files
 * and shown equal sizes. A failure to open, inspect or read either one gives false, so true means
 * that the contents were read to the end and matched.
 */
#include "trash/already_back.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "core/unique_fd.h"

namespace vallix {
namespace {

// Asks the open descriptor rather than the path, so type and size belong to the very file that is
// read later. A failed open arrives here as a negative fd.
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
  const UniqueFd a(::open(original.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  const UniqueFd b(::open(stored.c_str(), O_RDONLY | O_CLOEXEC));
  const auto size_a = regular_size(a.get()), size_b = regular_size(b.get());
  if (!size_a || !size_b || *size_a != *size_b) return false;
  constexpr size_t kChunk = 1 << 20;
  std::vector<char> chunk_a(kChunk), chunk_b(kChunk);
  while (true) {
    // Chunks must be filled completely: read may return fewer bytes than asked, and unequal short
    // counts would pass for a difference between the files.
    const ssize_t n = read_fully(a.get(), chunk_a.data(), kChunk);
    const ssize_t m = read_fully(b.get(), chunk_b.data(), kChunk);
    // The test for -1 comes first because memcmp would take it, cast to size_t, as a huge length.
    if (n < 0 || n != m || std::memcmp(chunk_a.data(), chunk_b.data(), static_cast<size_t>(n)) != 0) return false;
    if (n == 0) return true;
  }
}

}  // namespace vallix

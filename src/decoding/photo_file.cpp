/*
 * Opens regular files and reads them by absolute offset with pread, so the descriptor's own
 * position plays no part. Small reads go through one buffered window that fill moves to the wanted
 * offset; reads of a whole buffer or more go straight to the destination. A PhotoFile owns its
 * descriptor: open hands it over, moves transfer it and the destructor closes it. Because read_at
 * moves the window, one object must not be read from two threads at once.
 */
#include "decoding/photo_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/os_error.h"
#include "core/path_text.h"
#include "decoding/decode_limits.h"

namespace vallix {

Expected<PhotoFile> PhotoFile::open(const std::string& path) {
  if (!is_system_path(path)) return fail(os_error_text(EINVAL));
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; it has no
  // effect on the reads of a regular file.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return fail(last_os_error_text());
  struct stat st;
  if (fstat(fd, &st) != 0) {
    // The text is taken before close, which may overwrite errno.
    std::string text = last_os_error_text();
    ::close(fd);
    return fail(std::move(text));
  }
  // The type is checked on the open descriptor rather than the path, so the file judged is the
  // file that will be read.
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(kNotRegularFile);
  }
  return PhotoFile(fd, static_cast<uint64_t>(st.st_size));
}

// The source keeps fd_ -1, so its destructor closes nothing, and a window length of 0, so it no
// longer claims bytes in the vector it gave away.
PhotoFile::PhotoFile(PhotoFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      size_(other.size_),
      buffer_(std::move(other.buffer_)),
      buffer_offset_(other.buffer_offset_),
      buffer_length_(std::exchange(other.buffer_length_, 0)) {}

PhotoFile& PhotoFile::operator=(PhotoFile&& other) noexcept {
  // Without this test a self-move would close the descriptor and then go on using its number.
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
    buffer_ = std::move(other.buffer_);
    buffer_offset_ = other.buffer_offset_;
    buffer_length_ = std::exchange(other.buffer_length_, 0);
  }
  return *this;
}

PhotoFile::~PhotoFile() {
  if (fd_ >= 0) ::close(fd_);
}

// Loads up to 8192 bytes from offset, looping because pread may return fewer than asked. At or
// past the end of the file it succeeds with an empty window, which read_at takes as the end. On an
// error the window is emptied, so no half-loaded bytes are served later.
bool PhotoFile::fill(uint64_t offset) {
  if (buffer_.size() != kBufferSize) buffer_.resize(kBufferSize);
  buffer_offset_ = offset;
  buffer_length_ = 0;
  while (buffer_length_ < kBufferSize) {
    ssize_t got = ::pread(fd_, buffer_.data() + buffer_length_, kBufferSize - buffer_length_,
                          static_cast<off_t>(offset + buffer_length_));
    if (got < 0) {
      if (errno == EINTR) continue;
      buffer_length_ = 0;
      return false;
    }
    if (got == 0) break;
    buffer_length_ += static_cast<size_t>(got);
  }
  return true;
}

long PhotoFile::read_at(uint64_t offset, void* dst, size_t n) {
  auto* out = static_cast<uint8_t*>(dst);
  size_t done = 0;
  while (done < n) {
    const uint64_t at = offset + done;
    // An empty window fails this test for every offset, so the first read always lands here.
    if (at < buffer_offset_ || at >= buffer_offset_ + buffer_length_) {
      // Large reads bypass the buffer; small ones refill it.
      if (n - done >= kBufferSize) {
        ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(at));
        if (got < 0) {
          if (errno == EINTR) continue;
          // An error gives -1 even when earlier rounds have already copied bytes into dst.
          return -1;
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
        continue;
      }
      if (!fill(at)) return -1;
      if (buffer_length_ == 0) break;
    }
    const size_t skip = static_cast<size_t>(at - buffer_offset_);
    // A read that crosses the window's end is done in parts: with bytes 0 to 8191 loaded, 500
    // bytes at offset 8000 take 192 here, then 308 after fill(8192).
    const size_t take = std::min(n - done, buffer_length_ - skip);
    std::memcpy(out + done, buffer_.data() + skip, take);
    done += take;
  }
  return static_cast<long>(done);
}

std::vector<uint8_t> PhotoFile::read_vector(uint64_t offset, size_t n) {
  std::vector<uint8_t> out(n);
  long got = read_at(offset, out.data(), n);
  out.resize(got < 0 ? 0 : static_cast<size_t>(got));
  return out;
}

Expected<std::vector<uint8_t>> read_whole_file(const std::string& path) {
  auto file = PhotoFile::open(path);
  if (!file) return std::move(file).take_error();
  return read_whole_file(*file);
}

Expected<std::vector<uint8_t>> read_whole_file(PhotoFile& file) {
  if (file.size() > kWholeFileLimit) return fail(kWholeFileLimitText);
  std::vector<uint8_t> bytes;
  // The size at open is a hint: a file that grows or shrinks meanwhile is read to its end.
  bytes.resize(static_cast<size_t>(file.size()));
  size_t length = 0;
  for (;;) {
    if (length == bytes.size()) {
      // At the expected end: look for more through a small buffer rather than
      // doubling a large allocation for nothing.
      uint8_t extra[65536];
      ssize_t got = ::pread(file.fd(), extra, sizeof extra, static_cast<off_t>(length));
      if (got < 0) {
        if (errno == EINTR) continue;
        return fail(last_os_error_text());
      }
      if (got == 0) break;
      if (length + static_cast<size_t>(got) > kWholeFileLimit) return fail(kWholeFileLimitText);
      // The vector grows by exactly what was read, so length equals its size again and the next
      // round looks for more until pread returns 0.
      bytes.insert(bytes.end(), extra, extra + got);
      length += static_cast<size_t>(got);
      continue;
    }
    ssize_t got = ::pread(file.fd(), bytes.data() + length, bytes.size() - length, static_cast<off_t>(length));
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(last_os_error_text());
    }
    if (got == 0) break;
    length += static_cast<size_t>(got);
  }
  // Cuts off the zeroed tail that remains when the file turned out shorter than at open.
  bytes.resize(length);
  return bytes;
}

}  // namespace vallix

// Byte sources and sinks. See byte_stream.h.
#include "project/byte_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/os_error.h"
#include "core/temporary_file.h"

namespace vallix::container {
namespace {

// Moves byte ranges between callers and either memory or an open descriptor. The descriptor
// versions loop until the whole range is done, because one system call may move only part of it,
// and retry when a signal interrupts the call. FileSink collects small writes in buffer_ and sends
// them on when the next piece would not fit, so whoever finishes writing must call flush or the
// tail stays in memory.
constexpr size_t kSinkBuffer = 1 << 20;

}  // namespace

Expected<void> MemorySource::read_at(uint64_t offset, char* into, size_t count) {
  std::memcpy(into, bytes_.data() + offset, count);
  return {};
}

Expected<void> FileSource::read_at(uint64_t offset, char* into, size_t count) {
  while (count > 0) {
    const ssize_t got = ::pread(fd_, into, count, static_cast<off_t>(offset));
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail("could not read the file: " + last_os_error_text());
    }
    if (got == 0) return fail("could not read the file: it became shorter while it was read");
    into += got;
    offset += static_cast<uint64_t>(got);
    count -= static_cast<size_t>(got);
  }
  return {};
}

Expected<void> StringSink::write(std::string_view bytes) {
  out_.append(bytes);
  return {};
}

Expected<void> StringSink::patch(uint64_t offset, std::string_view bytes) {
  out_.replace(offset, bytes.size(), bytes);
  return {};
}

Expected<void> FileSink::write(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > kSinkBuffer) {
    if (auto done = flush(); !done) return done;
    // Reached only after flush has emptied the buffer, so a large piece can go straight to the
    // descriptor without overtaking earlier bytes.
    if (bytes.size() >= kSinkBuffer) {
      if (auto done = write_all(fd_, bytes); !done) return fail("could not write the file: " + done.error());
      flushed_ += bytes.size();
      return {};
    }
  }
  buffer_.append(bytes);
  return {};
}

Expected<void> FileSink::flush() {
  if (buffer_.empty()) return {};
  if (auto done = write_all(fd_, buffer_); !done) return fail("could not write the file: " + done.error());
  flushed_ += buffer_.size();
  buffer_.clear();
  return {};
}

Expected<void> FileSink::patch(uint64_t offset, std::string_view bytes) {
  // The range to patch may still sit in buffer_, so it must reach the file first. pwrite leaves
  // the file position alone, and later writes continue at the end.
  if (auto done = flush(); !done) return done;
  while (!bytes.empty()) {
    const ssize_t put = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (put < 0) {
      if (errno == EINTR) continue;
      return fail("could not write the file: " + last_os_error_text());
    }
    bytes.remove_prefix(static_cast<size_t>(put));
    offset += static_cast<uint64_t>(put);
  }
  return {};
}

}  // namespace vallix::container

// Reading photo files: opening only regular files, a random-access reader
// with an 8 KiB buffer, and whole-file reads.
//
// Every decoder and probe opens its file here. A FIFO, a socket or a device
// that happens to carry a photo extension must never make a scan thread wait
// for a writer, so the file is opened non-blocking and refused unless it is a
// regular file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/expected.h"

namespace vallix {

// Text of the refusal of anything but a regular file.
inline constexpr const char* kNotRegularFile = "not a regular file";

// An open regular file with an 8 KiB read buffer. Reads are positional, so the
// container walkers can jump between segments without tracking a file offset.
class PhotoFile {
 public:
  static constexpr size_t kBufferSize = 8192;

  // Opens path for reading. Errors: the operating system's text
  // ("No such file or directory (os error 2)"), or kNotRegularFile.
  static Expected<PhotoFile> open(const std::string& path);

  PhotoFile(PhotoFile&& other) noexcept;
  PhotoFile& operator=(PhotoFile&& other) noexcept;
  PhotoFile(const PhotoFile&) = delete;
  PhotoFile& operator=(const PhotoFile&) = delete;
  ~PhotoFile();

  int fd() const { return fd_; }
  // The file's length when it was opened.
  uint64_t size() const { return size_; }

  // Copies up to n bytes at offset into dst; returns how many were copied
  // (fewer only at the end of the file), or -1 with errno set on a read error.
  long read_at(uint64_t offset, void* dst, size_t n);
  // True when exactly n bytes at offset were copied.
  bool read_exact(uint64_t offset, void* dst, size_t n) { return read_at(offset, dst, n) == static_cast<long>(n); }
  // Up to n bytes at offset (fewer at the end of the file; empty on error).
  std::vector<uint8_t> read_vector(uint64_t offset, size_t n);

 private:
  PhotoFile(int fd, uint64_t size) : fd_(fd), size_(size) {}
  bool fill(uint64_t offset);

  int fd_ = -1;
  uint64_t size_ = 0;
  std::vector<uint8_t> buffer_;
  uint64_t buffer_offset_ = 0;
  size_t buffer_length_ = 0;
};

// The whole content of a regular file of at most kWholeFileLimit bytes.
// Errors as PhotoFile::open, the operating system's text of a failed read, or
// kWholeFileLimitText for a larger file (before anything is allocated) or one
// that grows past the limit while it is read.
Expected<std::vector<uint8_t>> read_whole_file(const std::string& path);
// The same of a file already open, read from its start.
Expected<std::vector<uint8_t>> read_whole_file(PhotoFile& file);

}  // namespace vallix

// Opening a project file chosen by the user for reading: only a regular
// file, opened without blocking, so a FIFO or a device under a project name
// answers at once instead of stalling the caller.
#pragma once

#include <cstdint>
#include <string>

#include "core/expected.h"

namespace vallix::portable {

class OpenProjectFile {
 public:
  OpenProjectFile(int fd, uint64_t size) : fd_(fd), size_(size) {}
  OpenProjectFile(OpenProjectFile&& other) noexcept : fd_(other.fd_), size_(other.size_) { other.fd_ = -1; }
  OpenProjectFile(const OpenProjectFile&) = delete;
  OpenProjectFile& operator=(const OpenProjectFile&) = delete;
  OpenProjectFile& operator=(OpenProjectFile&&) = delete;
  ~OpenProjectFile();

  int fd() const { return fd_; }
  // Hands the descriptor over; this object no longer closes it.
  int take() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  uint64_t size() const { return size_; }

 private:
  int fd_;
  uint64_t size_;
};

// The metadata (links followed), then the file. Errors: "could not open the
// file: " and the system's text when either fails; `too_large` when the size
// exceeds `max_size`; "could not read the file: " and the system's text for a
// folder ("Is a directory"), or "not a regular file" for anything else that
// is no regular file.
Expected<OpenProjectFile> open_project_file(const std::string& path, uint64_t max_size, const std::string& too_large);

}  // namespace vallix::portable

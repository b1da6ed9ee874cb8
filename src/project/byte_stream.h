// Where project file bytes come from and go to: memory (tests, fuzzing, small
// files) or an open file. Project bodies are streamed through these one piece
// at a time, so a project of many gigabytes never sits in memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/expected.h"

namespace vallix::container {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t size() const = 0;
  // Exactly `count` bytes from `offset`; the caller stays within size().
  virtual Expected<void> read_at(uint64_t offset, char* into, size_t count) = 0;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  uint64_t size() const override { return bytes_.size(); }
  Expected<void> read_at(uint64_t offset, char* into, size_t count) override;

 private:
  std::string_view bytes_;
};

// Reads an open descriptor (not owned) of a regular file whose size was
// taken when it was opened; a file that shrinks meanwhile is a read error.
class FileSource final : public ByteSource {
 public:
  FileSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
  uint64_t size() const override { return size_; }
  Expected<void> read_at(uint64_t offset, char* into, size_t count) override;

 private:
  int fd_;
  uint64_t size_;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual Expected<void> write(std::string_view bytes) = 0;
  // Overwrites bytes already written (the digest of an unsealed header).
  virtual Expected<void> patch(uint64_t offset, std::string_view bytes) = 0;
  virtual Expected<void> flush() { return {}; }
};

class StringSink final : public ByteSink {
 public:
  explicit StringSink(std::string& out) : out_(out) {}
  Expected<void> write(std::string_view bytes) override;
  Expected<void> patch(uint64_t offset, std::string_view bytes) override;

 private:
  std::string& out_;
};

// Writes through a 1 MiB buffer to an open descriptor (not owned). Failures
// read "could not write the file: " and the system's text.
class FileSink final : public ByteSink {
 public:
  explicit FileSink(int fd) : fd_(fd) {}
  Expected<void> write(std::string_view bytes) override;
  Expected<void> patch(uint64_t offset, std::string_view bytes) override;
  Expected<void> flush() override;

 private:
  int fd_;
  std::string buffer_;
  uint64_t flushed_ = 0;
};

}  // namespace vallix::container

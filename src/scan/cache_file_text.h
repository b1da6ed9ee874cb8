// Reading one of the scan's own cache files whole (the scan cache, pixel
// refinement's verdicts). They sit in a folder other programs can write to,
// so only a regular file no larger than the caller's bound is read, and it
// is opened without blocking: a FIFO in its place would otherwise wait for a
// writer forever.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vallix {

struct CacheFileText {
  std::unique_ptr<char[]> bytes;
  size_t size = 0;
  std::string_view view() const { return {bytes.get(), size}; }
};

// The whole file into `out`; false when it is missing, not a regular file,
// larger than `max_bytes` (also when it grows past that while it is read), or
// unreadable.
bool read_cache_file(const std::string& path, uint64_t max_bytes, CacheFileText& out);

}  // namespace vallix

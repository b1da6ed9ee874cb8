// Reading and writing one of the scan's own cache files whole (the scan
// cache, pixel refinement's verdicts, the similarity model's caches). They sit in a folder other programs can write to,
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

// Replaces the file at `path` with `bytes`: written beside it under a name
// no other save is using (`prefix` and a unique ending), flushed, then renamed
// over it, so a reader never sees a short file. Failures leave the old file
// and are not reported: a cache is only a shortcut.
void write_cache_file(const std::string& path, std::string_view bytes, std::string_view prefix);

}  // namespace vallix

// Loading library LUTs for the filter commands, through a small process-wide
// cache: previews are rendered again and again with the same LUT while the
// user browses, so the parsed tables of the last 8 files stay in memory,
// checked against each file's size and modification time (to the
// nanosecond) on every load.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.h"
#include "filters/cube_reader.h"

namespace vallix::lut {

struct LoadedLut {
  SharedLut lut;
  // The first 12 hex digits of the SHA-256 of the file's bytes: part of the
  // names of filtered previews, so a changed LUT file never reuses one.
  std::string digest;
};

// The LUT the id names in `folder`. Errors: "not a LUT" (an invalid id), the
// system's texts (the file cannot be read, for instance after remove_lut),
// "file too large for a LUT", "not a text file" and the reader's texts. A hit
// reads the file's metadata only; a miss reads and parses outside the lock.
Expected<LoadedLut> load(const std::string& folder, std::string_view id);

struct LutCacheEntry {
  std::string path;
  int64_t modified_seconds = 0;
  uint32_t modified_nanoseconds = 0;
  SharedLut lut;
  uint64_t size = 0;
  std::string digest;
};

inline constexpr size_t kLutCacheEntries = 8;

// The paths in the cache, oldest first (for tests).
std::vector<std::string> lut_cache_paths();

}  // namespace vallix::lut

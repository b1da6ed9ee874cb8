// How much disk the application's cache takes, and clearing it. Only regular
// files directly inside the "previews" and "scans" folders count and only
// they are deleted; links, subfolders and the folders themselves stay.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/expected.h"

namespace vallix {

struct CacheUsage {
  uint64_t previews_bytes = 0;
  uint64_t previews_files = 0;
  uint64_t scans_bytes = 0;
  uint64_t scans_files = 0;

  bool operator==(const CacheUsage&) const = default;
};

struct CacheDirs {
  std::string previews;
  std::string scans;
};

// <cache dir>/previews and <cache dir>/scans; none without a cache home. Creates nothing.
std::optional<CacheDirs> cache_dirs();

// (bytes, files) of the regular files directly in `folder`; (0, 0) when it cannot be listed.
std::pair<uint64_t, uint64_t> dir_size(const std::string& folder);

CacheUsage measure_cache();

std::string cache_usage_json(const CacheUsage& usage);

// Deletes the regular files of both folders and returns what was there
// before; "no_cache_dir" without a cache home, or the system's text of the
// first deletion that failed (nothing is rolled back).
Expected<CacheUsage> clear_cache();

}  // namespace vallix

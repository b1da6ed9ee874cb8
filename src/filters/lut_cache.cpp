// The cache is first in, first out: a hit does not move its entry, so the
// ninth distinct file drops the one inserted longest ago. Two threads that
// miss on the same file both parse it; the later one's entry replaces the
// earlier, which costs a parse but never holds the lock during one.
#include "filters/lut_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "core/os_error.h"
#include "core/path_text.h"
#include "core/paths.h"
#include "core/sha256.h"
#include "decoding/photo_file.h"
#include "filters/lut_library.h"

namespace vallix::lut {
namespace {

struct LutCache {
  std::mutex mutex;
  std::vector<LutCacheEntry> entries;
};

LutCache& cache() {
  static LutCache instance;
  return instance;
}

std::unique_lock<std::mutex> lock_lut_cache() { return std::unique_lock<std::mutex>(cache().mutex); }

void lut_cache_remove(const std::string& path) {
  auto& entries = cache().entries;
  entries.erase(
      std::remove_if(entries.begin(), entries.end(), [&](const LutCacheEntry& e) { return path_equals(e.path, path); }),
      entries.end());
}

void lut_cache_pop_oldest() {
  auto& entries = cache().entries;
  if (!entries.empty()) entries.erase(entries.begin());
}

void lut_cache_push(LutCacheEntry entry) { cache().entries.push_back(std::move(entry)); }

}  // namespace

Expected<LoadedLut> load(const std::string& folder, std::string_view id) {
  const auto path = path_for_id(folder, id);
  if (!path) return fail(kNotALut);
  struct stat st {};
  if (!is_system_path(*path)) return fail(kNotALut);
  if (::stat(path->c_str(), &st) != 0) return fail(last_os_error_text());
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  const int64_t seconds = st.st_mtim.tv_sec;
  const uint32_t nanoseconds = static_cast<uint32_t>(st.st_mtim.tv_nsec);

  {
    auto held = lock_lut_cache();
    for (const LutCacheEntry& e : cache().entries) {
      if (!path_equals(e.path, *path)) continue;
      if (e.size == size && e.modified_seconds == seconds && e.modified_nanoseconds == nanoseconds)
        return LoadedLut{e.lut, e.digest};
      break;
    }
  }

  if (size > kMaxLutFileSize) return fail(kLutTooLarge);
  auto bytes = read_whole_file(*path);
  if (!bytes) return std::move(bytes).take_error();
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (!is_valid_utf8(text)) return fail(kNotText);
  auto parsed = parse_cube(text);
  if (!parsed) return std::move(parsed).take_error();
  LoadedLut loaded{std::make_shared<const Lut>(std::move(*parsed)), sha256_hex(*bytes).substr(0, 12)};

  auto held = lock_lut_cache();
  lut_cache_remove(*path);
  if (cache().entries.size() > kLutCacheEntries - 1) lut_cache_pop_oldest();
  lut_cache_push(LutCacheEntry{*path, seconds, nanoseconds, loaded.lut, size, loaded.digest});
  return loaded;
}

std::vector<std::string> lut_cache_paths() {
  auto held = lock_lut_cache();
  std::vector<std::string> paths;
  for (const LutCacheEntry& e : cache().entries) paths.push_back(e.path);
  return paths;
}

}  // namespace vallix::lut

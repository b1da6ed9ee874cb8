// The scan cache: for every photo file ever analysed, its record together
// with the file's modification time and size, so a later scan can reuse the
// analysis of every file that has not changed.
//
// One JSON file, "cache.json" in "scans" under the application's cache
// folder: {"version":8,"files":{"<path text>":{"mtime":..,"size":..,
// "record":{..}}}}. Loading never fails (a missing, damaged or older file is
// an empty cache); saving merges into what is on disk and never removes an
// entry, writing beside the file and renaming over it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/expected.h"
#include "core/photo.h"

namespace vallix {

inline constexpr uint32_t SCAN_CACHE_VERSION = 8;

// The largest cache file that is read (about 200,000 photos' entries): a
// larger one, like anything but a regular file, counts as no cache, and the
// next save writes the scan's records afresh.
inline constexpr uint64_t kScanCacheMaxBytes = 256ull << 20;

// A file's modification time in whole seconds since the epoch and its size.
struct FileStamp {
  uint64_t mtime = 0;
  uint64_t size = 0;

  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path` (symbolic links followed); none when its
// metadata cannot be read or its time lies before 1970.
std::optional<FileStamp> file_stamp(const std::string& path);

struct CachedFile {
  int64_t mtime = 0;
  uint64_t size = 0;
  Record record;

  bool matches(const FileStamp& stamp) const {
    return mtime >= 0 && static_cast<uint64_t>(mtime) == stamp.mtime && size == stamp.size;
  }
};

struct ScanCache {
  uint32_t version = SCAN_CACHE_VERSION;
  // Key: the file's path as it is on disk. For a UTF-8 path that is its
  // text, the member's name in the file; another path is kept beside its
  // text in the entry, so that two paths of one text never share an entry.
  std::unordered_map<std::string, CachedFile> files;

  // The entry for the file at `path` when it was saved with this stamp.
  const CachedFile* find_fresh(const std::string& path, const FileStamp& stamp) const;
  CachedFile* find_fresh(const std::string& path, const FileStamp& stamp) {
    return const_cast<CachedFile*>(std::as_const(*this).find_fresh(path, stamp));
  }
};

// "cache.json" in the "scans" folder of the application's cache folder,
// creating "scans" and its parents. None when there is no cache home or the
// folder cannot be made (then scans run without reuse).
std::optional<std::string> scan_cache_path();

ScanCache load_scan_cache(const std::optional<std::string>& path);

// The cache read from its text by the reader's rules, whatever its version;
// the reader's error text when the text breaks them.
Expected<ScanCache> parse_scan_cache(std::string_view text);

// One record to save, with the stamp its file had when the analysis began,
// and the file's path as it is on disk when that differs from the record's
// path text (a path that is not UTF-8); empty: the record's path.
struct StampedRecord {
  const Record* record = nullptr;
  std::optional<FileStamp> stamp;
  std::string_view path = {};
};

// Merges the records into the cache file at `path`. A record is saved with
// the stamp taken before its analysis, and only while the file still has that
// stamp: a file that changed or vanished since is left out (its older entry,
// if any, stays), so a new modification time is never paired with an old
// analysis. Saves of the process are serialised, and nothing is reported:
// any failure leaves the previous file as it was.
void save_scan_cache(const std::optional<std::string>& path, std::span<const StampedRecord> records);

// An independent deep copy (a Record is a plain value; this names the intent).
inline Record clone_record(const Record& record) { return record; }

}  // namespace vallix

// The three shared state objects of the application. Each is created once at
// start-up and lives for the whole process; only their contents change.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/record_stamp.h"
#include "core/guarded.h"
#include "core/hash_combine.h"
#include "core/photo.h"

namespace vallix {

// One photo pair found by grouping's content-similarity pass, with the
// stamps of the two files as they were examined: a match applies only while
// both photos' records still carry those stamps.
struct ContentMatch {
  std::string first;
  std::string second;
  float distance = 0;
  RecordStamp first_stamp;
  RecordStamp second_stamp;
};

// Grouping's pixel verdict for a pair: one photo is an enlarged copy of the
// other (yes), it is not (no), or the pair could not be measured (none).
enum class PixelVerdict { yes, no, none };

// A photo's image embedding, with the stamp of the file it was computed from.
struct CachedEmbedding {
  RecordStamp stamp;
  std::vector<float> embedding;
};

// A pixel verdict for (kept photo, runner-up), with the stamps of both files.
struct CachedPixelVerdict {
  RecordStamp kept;
  RecordStamp runner_up;
  PixelVerdict verdict = PixelVerdict::none;
};

struct PathPairHash {
  size_t operator()(const std::pair<std::string, std::string>& p) const noexcept {
    return hash_combine(std::hash<std::string>{}(p.first), std::hash<std::string>{}(p.second));
  }
};

// The current scan and everything derived from it. Every field is reached
// only through the lock of `SharedScanState`; nothing depends on the
// iteration order of the maps.
struct ScanState {
  std::vector<ContentMatch> content_results;
  // The photos the content pass has examined, by path, with the stamp of the
  // file as examined; a photo whose stamp changed counts as not examined.
  std::unordered_map<std::string, RecordStamp> content_index;
  std::vector<std::string> offline;  // always empty on this platform
  std::vector<Record> records;       // scan order
  std::vector<std::string> roots;    // folders of the last scan, as given
  // Grouping's caches, keyed by path text. They survive scans, so every entry
  // carries the stamp of the file it was computed from (core/record_stamp.h).
  std::unordered_map<std::string, CachedEmbedding> embedding_cache;
  std::unordered_map<std::pair<std::string, std::string>, CachedPixelVerdict, PathPairHash> pixel_cache;
  std::unordered_map<std::string, std::vector<Record>> trashed;
};

using SharedScanState = Guarded<ScanState>;

// Asks a running scan or download to stop early. A lone flag without a lock:
// it orders nothing else, it only asks.
struct Cancel {
  std::atomic<bool> flag{false};

  void set() { flag.store(true, std::memory_order_relaxed); }
  void clear() { flag.store(false, std::memory_order_relaxed); }
  bool is_set() const { return flag.load(std::memory_order_relaxed); }
};

// The project file named on the command line, until the page takes it.
struct PendingOpen {
  std::optional<std::string> pending;
};

using SharedPendingOpen = Guarded<PendingOpen>;

}  // namespace vallix

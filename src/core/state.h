// The three shared state objects of the application. Each is created once at
// start-up and lives for the whole process; only their contents change.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/content_results.h"
#include "core/guarded.h"
#include "core/hash_combine.h"
#include "core/photo.h"
#include "core/record_stamp.h"

namespace vallix {

// The types of grouping's caches stand here rather than in grouping/: the scan
// state holds the caches so that they survive scans and are dropped with the
// records they describe, and the state belongs to the application handle,
// which every layer shares. Defining them in grouping would make core
// include a subsystem.

// Grouping's pixel verdict for a pair: one photo is an enlarged copy of the
// other (yes), it is not (no), or the pair could not be measured (none).
enum class PixelVerdict { yes, no, none };

// A photo's image embedding, with the stamp of the file it was computed from.
struct CachedEmbedding {
  RecordStamp stamp;
  std::vector<float> embedding;
};

// The embeddings of a photo turned by one, two and three quarter turns, as
// far as verification has asked for them, with the stamp of the file.
struct CachedTurnedEmbeddings {
  RecordStamp stamp;
  std::array<std::optional<std::vector<float>>, 3> by_turns;
};

// A pixel verdict for (kept photo, runner-up), with the stamps of both files.
struct CachedPixelVerdict {
  RecordStamp kept;
  RecordStamp runner_up;
  PixelVerdict verdict = PixelVerdict::none;
};

// Member verification's answers of the last model-road regroup. Grouping
// defines and reads it (grouping/verification_memo.h); every answer is
// checked against the photos before it is used, so it never needs clearing.
struct VerificationMemo;

// Where the model road's caches are kept between runs: the folder of their
// files, and the identity of the model file their entries were computed with.
struct ContentCacheFiles {
  std::string folder;
  std::string model_id;

  bool operator==(const ContentCacheFiles&) const = default;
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
  // The photos the content pass has examined and the matches it found among
  // them; a photo whose stamp changed counts as not examined.
  ContentResults content_results;
  std::vector<std::string> offline;  // always empty on this platform
  std::vector<Record> records;       // scan order
  std::vector<std::string> roots;    // folders of the last scan, as given
  // Grouping's caches, keyed by path text. They survive scans, so every entry
  // carries the stamp of the file it was computed from (core/record_stamp.h).
  std::unordered_map<std::string, CachedEmbedding> embedding_cache;
  // Turned embeddings that succeeded, kept like `embedding_cache` so that a
  // later regroup does not run the model again for every turned match.
  std::unordered_map<std::string, CachedTurnedEmbeddings> turned_embedding_cache;
  std::unordered_map<std::pair<std::string, std::string>, CachedPixelVerdict, PathPairHash> pixel_cache;
  std::shared_ptr<VerificationMemo> verification_memo;
  // The file that keeps `pixel_cache` between runs, set by a scan that keeps
  // a cache (and read in by it); none: the verdicts live in memory only.
  std::optional<std::string> pixel_verdicts_file;
  // Where `embedding_cache`, `turned_embedding_cache` and `content_results`
  // are kept between runs, set by a scan that keeps a cache while the
  // similarity model is present (and read in by it); none: they live in
  // memory only.
  std::optional<ContentCacheFiles> content_cache_files;
  // Examined photos of `content_results` that were not scanned (trashed, or
  // left out by an import) while later photos were examined, so were never
  // compared with those. The kept files leave them out until the next scan;
  // in memory they stay examined.
  std::unordered_set<std::string> content_examined_apart;
  std::unordered_map<std::string, std::vector<Record>> trashed;
};

using SharedScanState = Guarded<ScanState>;

// Asks a running scan or download to stop early, and tells a scan whether it
// is still the newest one.
//
// Every scan and every download that walks a list takes a ticket when it
// starts; tickets grow by one each time. cancel_scan cancels every ticket
// handed out so far, so a cancel reaches exactly the operations running when
// it was sent (and any earlier ones), never one started after it: a cancelled
// scan stays cancelled when the page starts a new one. Only the newest scan
// may make its results the current scan, so an older scan that finishes late
// can never replace the results of a newer one.
//
// Plain atomics without a lock: the values order nothing else, they only ask.
struct Cancel {
  // Last ticket handed out; ticket 1 stands for "nothing started yet", so a
  // cancel sent before any scan is still seen as set.
  std::atomic<uint64_t> issued{1};
  std::atomic<uint64_t> cancelled{0};    // every ticket up to this one is cancelled
  std::atomic<uint64_t> newest_scan{0};  // ticket of the scan started last

  // A new operation starts: it is not cancelled by any earlier cancel.
  uint64_t begin() { return issued.fetch_add(1, std::memory_order_relaxed) + 1; }
  uint64_t begin_scan() {
    const uint64_t ticket = begin();
    raise(newest_scan, ticket);
    return ticket;
  }
  bool is_cancelled(uint64_t ticket) const { return cancelled.load(std::memory_order_relaxed) >= ticket; }
  bool is_newest_scan(uint64_t ticket) const { return newest_scan.load(std::memory_order_relaxed) == ticket; }

  // cancel_scan: everything started so far is asked to stop.
  void set() { raise(cancelled, issued.load(std::memory_order_relaxed)); }
  // The flag as one value: set while the operation started last is cancelled
  // (also when nothing runs: a cancel waits for the next start to clear it).
  bool is_set() const { return is_cancelled(issued.load(std::memory_order_relaxed)); }
  // Starts a new generation without keeping its ticket.
  void clear() { begin(); }

 private:
  static void raise(std::atomic<uint64_t>& value, uint64_t to) {
    uint64_t seen = value.load(std::memory_order_relaxed);
    while (seen < to && !value.compare_exchange_weak(seen, to, std::memory_order_relaxed)) {
    }
  }
};

// The project file named on the command line, until the page takes it.
struct PendingOpen {
  std::optional<std::string> pending;
};

using SharedPendingOpen = Guarded<PendingOpen>;

}  // namespace vallix

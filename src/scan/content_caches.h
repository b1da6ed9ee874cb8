// The model road's caches kept between runs (embeddings, turned embeddings,
// the content pass's examined photos and matches), in files beside the scan
// cache: read by a scan as it reads the scan cache, written back by a regroup
// that computed something new. Without them the first regroup after the
// application starts runs the model on every photo and the containment test
// on every candidate pair again, where later regroups find all of it in
// memory.
//
// The files hold only entries whose photos are scanned as they were when the
// entries were computed (their record stamps), and only for the model file
// whose identity they name. "Clear cache" removes them with the other files
// of the "scans" folder.
#pragma once

#include <optional>
#include <string>

#include "core/state.h"
#include "scan/content_match_store.h"
#include "scan/embedding_store.h"

namespace vallix {

struct KeptContentCaches {
  EmbeddingMap embeddings;
  TurnedEmbeddingMap turned;
  ContentResults content;
};

// The files' place beside the scan cache file `scan_cache`, for the
// similarity model in `resource_dir`; none without a scan cache or a model
// file (the road without the model reads and writes none of them).
std::optional<ContentCacheFiles> content_cache_files(const std::optional<std::string>& scan_cache,
                                                     const std::string& resource_dir);

// What the files hold; each faulty, missing or foreign file gives nothing.
KeptContentCaches load_content_caches(const std::optional<ContentCacheFiles>& files);

// What of `kept` holds for `records`, the records a scan is about to make
// current: the examined photos scanned with the stamps they were examined on,
// and the matches between two of them. Done before the scan takes the lock.
KeptContentCaches content_caches_holding(KeptContentCaches kept, const std::vector<Record>& records);

// At the end of a scan, under the lock, with `kept` as content_caches_holding
// gave it for the new records: the kept embeddings join those in memory (an
// entry in memory stands), and the examined photos and matches become
// `content_results`. A scan empties it otherwise; the photos of the file
// were examined together, so what holds of it is what the content pass would
// find again. `content_examined_apart` is emptied.
void take_in_content_caches(ScanState& state, KeptContentCaches kept, std::optional<ContentCacheFiles> files);

// Before the content pass examines new photos: notes the examined photos
// that are not scanned now in `content_examined_apart`, since they will not
// be compared with the new ones.
void note_photos_examined_apart(ScanState& state);

// What a regroup computed anew, and so which files to write again.
struct ContentCachesChanged {
  bool embeddings = false;
  bool turned = false;
  bool content = false;
};

// Writes the changed files from `state` for its records, when the state
// names the files and `model_id` (the model the regroup used) is the model
// they are kept for. Called by the regroup under the state's lock, which
// also keeps two saves apart. Failures leave the old files and are not
// reported.
void save_content_caches(const ScanState& state, const std::string& model_id, const ContentCachesChanged& changed);

}  // namespace vallix

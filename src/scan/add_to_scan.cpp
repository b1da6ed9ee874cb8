/*
 * Analyses a single photo file and merges its record into the shared scan state, then saves that
 * record to the scan cache. The state is locked twice, briefly: first to check the folders and
 * note records of equal size, then to store the results. Hashing and analysis run between the two
 * without the lock, so the second part checks the folders again and looks records up afresh.
 */
#include "scan/add_to_scan.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "analysis/face_measurements.h"
#include "analysis/file_digest.h"
#include "core/path_text.h"
#include "core/preview_files.h"
#include "decoding/photo_extensions.h"
#include "scan/inside_roots.h"
#include "scan/process_file.h"
#include "scan/scan_cache.h"

namespace vallix {
namespace {

// Copied out of a record, so that hashing outside the lock holds no reference into a list that may
// change.
struct SameSize {
  std::string path;
  bool has_sha = false;
};

// Removes every trace of `key` from grouping's caches: what they knew about
// the path belongs to the file's earlier content.
void forget_grouping_entries(ScanState& state, const std::string& key) {
  state.embedding_cache.erase(key);
  state.turned_embedding_cache.erase(key);
  // Entries are keyed by a pair of paths and `key` may be either half, so the whole cache is
  // searched.
  std::erase_if(state.pixel_cache,
                [&](const auto& entry) { return entry.first.first == key || entry.first.second == key; });
  state.content_results.forget(key);
}

}  // namespace

std::optional<Photo> add_to_scan_worker(AppHandle& app, const std::string& path) {
  struct stat st {};
  if (!is_system_path(path) || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (!is_supported_photo(path)) return std::nullopt;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  const std::string key = lossy_path_text(path);

  std::vector<SameSize> same_size;
  {
    auto state = app.scan_state.lock();
    if (!is_inside_roots(path, state->roots)) return std::nullopt;
    for (const Record& record : state->records) {
      const Photo& photo = record.photo;
      // Files of different sizes cannot be exact copies, so other sizes cost no hashing.
      if (photo.size == size && photo.path != key && !photo.library && !photo.missing)
        same_size.push_back(SameSize{photo.path, record.sha.has_value()});
    }
  }

  // Digests only where an exact copy is possible, and outside the lock.
  std::optional<std::string> sha;
  std::vector<std::pair<std::string, std::string>> new_digests;
  if (!same_size.empty()) {
    if (auto digest = file_sha256(path)) sha = std::move(*digest);
    for (const SameSize& other : same_size) {
      if (other.has_sha) continue;
      // A file that cannot be hashed is left out, and its record stays without a digest.
      if (auto digest = file_sha256(other.path)) new_digests.emplace_back(other.path, std::move(*digest));
    }
  }

  FaceModels models = locate_face_models(app);
  const std::optional<std::string> previews = previews_dir();
  // Taken before the analysis, so a change made meanwhile cannot pair the newer file's stamp with
  // older results.
  const std::optional<FileStamp> stamp = file_stamp(path);
  Record record = process_file(path, models.detector ? &models : nullptr, previews, std::move(sha));
  drop_model_sessions(models);
  Photo photo = record.photo;

  {
    auto state = app.scan_state.lock();
    // A scan or an import may have replaced the folders while we analysed.
    if (!is_inside_roots(path, state->roots)) return std::nullopt;
    for (auto& [other, digest] : new_digests) {
      auto it = std::find_if(state->records.begin(), state->records.end(),
                             [&](const Record& r) { return r.photo.path == other; });
      // A record that has gone is passed over, and a digest set in the meantime is kept.
      if (it != state->records.end() && !it->sha) it->sha = std::move(digest);
    }
    forget_grouping_entries(*state, key);
    auto it = std::find_if(state->records.begin(), state->records.end(),
                           [&](const Record& r) { return r.photo.path == key; });
    if (it != state->records.end())
      *it = record;
    else
      state->records.push_back(record);
  }

  const StampedRecord saved{&record, stamp, path};
  save_scan_cache(scan_cache_path(), std::span<const StampedRecord>(&saved, 1));
  return photo;
}

}  // namespace vallix

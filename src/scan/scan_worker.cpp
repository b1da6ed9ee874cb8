#include "scan/scan_worker.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/difference_hash.h"
#include "analysis/dominant_colour.h"
#include "analysis/face_measurements.h"
#include "analysis/file_digest.h"
#include "core/dispose_later.h"
#include "core/path_text.h"
#include "core/stop_scope.h"
#include "decoding/decode_image.h"
#include "scan/decode_budget.h"
#include "scan/library_packages.h"
#include "scan/parallel_each.h"
#include "core/preview_files.h"
#include "scan/process_file.h"
#include "core/progress.h"
#include "scan/scan_cache.h"
#include "scan/walk_roots.h"

namespace vallix {
namespace {

constexpr const char* kCancelled = "cancelled";

// The progress of one phase, shared by all workers without a lock.
struct PhaseMeter {
  PhaseMeter(const AppHandle& app, uint8_t phase, uint64_t total) : app(app), phase(phase), total(total) {
    (void)emit_progress_event(app, kScanProgressEvent, ScanProgress{0, total, phase});
  }

  void advance() { ProgressReporter(app, clock, phase)(done.fetch_add(1, std::memory_order_relaxed) + 1, total); }

  const AppHandle& app;
  const uint8_t phase;
  const uint64_t total;
  std::atomic<uint64_t> done{0};
  ProgressClock clock;
};

Expected<void> check_root(const std::string& root) {
  struct stat st{};
  if (!is_system_path(root) || ::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return fail("not a directory");
  if (lies_in_library_bundle(root)) return fail("library");
  return {};
}

// The stamp of a file's metadata: none for a time before 1970 or an invalid one.
std::optional<FileStamp> stamp_of(const struct stat& st) {
  if (st.st_mtim.tv_sec < 0 || st.st_mtim.tv_nsec < 0 || st.st_mtim.tv_nsec >= 1'000'000'000) return std::nullopt;
  return FileStamp{static_cast<uint64_t>(st.st_mtim.tv_sec), static_cast<uint64_t>(st.st_size)};
}

// A cached record serves only while its preview files are still there: a
// deleted thumbnail must be made again, which takes an analysis.
bool previews_present(const Record& record, const std::string& key) {
  const Photo& photo = record.photo;
  if (photo.preview != key && !file_exists(photo.preview)) return false;
  return !photo.thumb || file_exists(*photo.thumb);
}

// Fills a colour or turned hashes that an older analysis did not record,
// from the thumbnail alone (no full decode).
void fill_from_thumbnail(Record& record) {
  Photo& photo = record.photo;
  const bool want_colour = !photo.colour;
  const bool want_turned = record.phash && !record.turned;
  if ((!want_colour && !want_turned) || !photo.thumb) return;
  auto thumb = decode_image_by_extension(*photo.thumb);
  if (!thumb) return;
  const Rgb8Image rgb = to_rgb8(std::move(thumb->image));
  if (want_colour) photo.colour = colour::dominant_colour(rgb);
  if (want_turned) record.turned = turned_hashes(rgb);
}

}  // namespace

Expected<uint64_t> scan_worker(AppHandle& app, std::span<const std::string> roots, uint64_t ticket) {
  for (const std::string& root : roots) {
    if (auto checked = check_root(root); !checked) return std::move(checked).take_error();
  }
  // A scan stops when it is cancelled and also when a newer scan has started:
  // only the newest may become the current scan, so the older one's remaining
  // work would be thrown away.
  const Cancel& cancel = app.cancel;
  const auto stopped = [&] { return cancel.is_cancelled(ticket) || !cancel.is_newest_scan(ticket); };

  const std::optional<std::string> previews = previews_dir();
  const std::optional<std::string> cache_path = scan_cache_path();
  // The cache is read and the models are loaded while the folders are walked
  // and phase 1 runs: none of these needs the others.
  auto loading_cache = std::async(std::launch::async, [&] { return load_scan_cache(cache_path); });
  auto loading_models = std::async(std::launch::async, [&] { return locate_face_models(app); });
  std::vector<std::string> files = walk_roots(roots);

  const size_t n = files.size();
  // Every file is stored locally on this platform: nothing is offline.
  (void)emit_event(app, kScanSkippedEvent, "0");
  app.scan_state.lock()->offline.clear();
  if (stopped()) return fail(kCancelled);

  // One metadata read per file gives both its size for phase 1 and the stamp
  // that decides whether its cache entry is current. The stamp is what the
  // cache save checks again, so a file that changes after this read is never
  // saved with an analysis of other content.
  std::vector<uint64_t> sizes(n, 0);
  std::vector<std::optional<FileStamp>> stamps(n);
  parallel_each(n, [&](size_t i) {
    struct stat st{};
    if (!is_system_path(files[i]) || ::stat(files[i].c_str(), &st) != 0) return;
    sizes[i] = static_cast<uint64_t>(st.st_size);
    stamps[i] = stamp_of(st);
  });

  // Phase 1: only files whose size another file shares can be exact copies.
  // The shared sizes are found in a sorted copy: no map node per file.
  std::vector<uint64_t> shared_sizes;
  {
    std::vector<uint64_t> sorted = sizes;
    std::sort(sorted.begin(), sorted.end());
    for (size_t k = 1; k < sorted.size(); ++k)
      if (sorted[k] == sorted[k - 1] && (shared_sizes.empty() || shared_sizes.back() != sorted[k]))
        shared_sizes.push_back(sorted[k]);
  }
  std::vector<size_t> to_digest;
  if (!shared_sizes.empty()) {
    for (size_t i = 0; i < n; ++i)
      if (std::binary_search(shared_sizes.begin(), shared_sizes.end(), sizes[i])) to_digest.push_back(i);
  }

  // Digests by file position rather than by path text: two files whose names
  // differ only in bytes that are not UTF-8 have the same text, and must not
  // share a digest.
  std::vector<std::optional<std::string>> digests(n);
  {
    PhaseMeter meter(app, 1, to_digest.size());
    parallel_each(to_digest.size(), [&](size_t k) {
      if (stopped()) return;
      const size_t i = to_digest[k];
      if (auto sha = file_sha256(files[i], stopped)) digests[i] = std::move(*sha);
      meter.advance();
    });
  }

  ScanCache cache = loading_cache.get();
  FaceModels models = loading_models.get();
  const FaceModels* use_models = models.detector ? &models : nullptr;

  std::vector<std::optional<Record>> results(n);
  std::atomic<bool> changed{false};
  {
    PhaseMeter meter(app, 2, n);
    if (stopped()) return fail(kCancelled);
    parallel_each(n, [&](size_t i) {
      if (stopped()) return;
      const std::string& path = files[i];
      // The cache is keyed by the paths themselves, like the digests: two
      // files whose names differ only in bytes that are not UTF-8 share a
      // path text but never an entry.
      CachedFile* cached = stamps[i] ? cache.find_fresh(path, *stamps[i]) : nullptr;
      // Almost every path is UTF-8 already and is its own text: no copy.
      const bool valid_text = cached && is_valid_utf8(path);
      const std::string lossy_text = cached && !valid_text ? lossy_path_text(path) : std::string();
      if (cached && previews_present(cached->record, valid_text ? path : lossy_text)) {
        meter.advance();
        // The record is moved out of the cache rather than copied: walked
        // paths are distinct, so each entry is looked up by one file only.
        Record record = std::move(cached->record);
        // Only what is set below can differ from the saved record.
        bool differs = record.sha != digests[i];
        const std::optional<Colour> saved_colour = record.photo.colour;
        const bool had_turned = record.turned.has_value();
        record.sha = digests[i];  // a cached digest is never trusted
        fill_from_thumbnail(record);
        differs = differs || record.photo.colour != saved_colour || record.turned.has_value() != had_turned;
        if (differs) changed.store(true, std::memory_order_relaxed);
        results[i] = std::move(record);
        return;
      }
      {
        // The decode waits for room in the budget, and gives up when the
        // scan stops meanwhile; an analysis that a stop cut short is dropped,
        // never cached.
        const std::function<bool()> stop = stopped;
        const auto lease = scan_decode_budget().acquire(decode_memory_estimate(path), stop);
        if (!lease) return;
        const StopScope scope(stop);  // heard by the decoders' and measures' row loops
        Record record = process_file(path, use_models, previews, digests[i], stop);
        if (stopped()) return;
        results[i] = std::move(record);
      }
      changed.store(true, std::memory_order_relaxed);
      meter.advance();
    });
  }
  drop_model_sessions(models);

  std::vector<Record> records;
  records.reserve(n);
  std::vector<size_t> record_files;
  record_files.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    if (!results[i]) continue;
    records.push_back(std::move(*results[i]));
    record_files.push_back(i);
  }
  // When every record came from the cache unchanged, saving would write the
  // file just read back over itself; a large cache is not rewritten for that.
  if (changed.load()) {
    std::vector<StampedRecord> to_save(records.size());
    for (size_t k = 0; k < records.size(); ++k) {
      const size_t i = record_files[k];
      to_save[k] = StampedRecord{&records[k], stamps[i], files[i]};
    }
    save_scan_cache(cache_path, to_save);
  }
  if (stopped()) return fail(kCancelled);

  // What the scan no longer needs is freed off the reply's path: the
  // loaded cache (one entry per file ever scanned), the emptied results and
  // the walked paths are each thousands of heap blocks.
  dispose_later(std::move(cache));
  dispose_later(std::move(results));
  std::vector<Record> previous;
  {
    auto state = app.scan_state.lock();
    // Checked again under the lock: of two scans that finish together, only
    // the newest commits.
    if (stopped()) return fail(kCancelled);
    previous = std::exchange(state->records, std::move(records));
    state->content_results.clear();
    state->content_index.clear();
    state->trashed.clear();
    state->roots.assign(roots.begin(), roots.end());
  }
  // The previous records are freed neither under the lock nor before the
  // reply; nothing refers into them once they left the state.
  dispose_later(std::move(previous));
  dispose_later(std::move(files));
  return static_cast<uint64_t>(n);
}

}  // namespace vallix

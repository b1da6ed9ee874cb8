#include "scan/scan_worker.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "analysis/difference_hash.h"
#include "analysis/dominant_colour.h"
#include "analysis/face_measurements.h"
#include "analysis/file_digest.h"
#include "core/dispose_later.h"
#include "core/parallel_each.h"
#include "core/path_text.h"
#include "core/preview_files.h"
#include "core/progress.h"
#include "core/stop_scope.h"
#include "decoding/decode_image.h"
#include "scan/content_caches.h"
#include "scan/decode_budget.h"
#include "scan/library_packages.h"
#include "scan/metadata_probe.h"
#include "scan/pixel_verdict_store.h"
#include "scan/process_file.h"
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

// A scan stops when it is cancelled and also when a newer scan has started:
// only the newest may become the current scan, so the older one's remaining
// work would be thrown away.
struct Stopped {
  bool operator()() const { return cancel.is_cancelled(ticket) || !cancel.is_newest_scan(ticket); }

  const Cancel& cancel;
  const uint64_t ticket;
};

Expected<void> check_roots(std::span<const std::string> roots) {
  for (const std::string& root : roots) {
    struct stat st = {};
    if (!is_system_path(root) || ::stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return fail("not a directory");
    if (lies_in_library_bundle(root)) return fail("library");
  }
  return {};
}

// Every file is stored locally on this platform: nothing is offline.
void report_nothing_offline(AppHandle& app) {
  (void)emit_event(app, kScanSkippedEvent, "0");
  app.scan_state.lock()->offline.clear();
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

// What one metadata read tells of each walked file, by file position.
struct FileStats {
  std::vector<uint64_t> sizes;
  std::vector<std::optional<FileStamp>> stamps;
  std::vector<std::optional<FileFacts>> facts;  // what the record takes; none when the read failed
};

// One metadata read per file gives its size for phase 1, the stamp that
// decides whether its cache entry is current, and the size and time its
// record shows. The stamp is what the
// cache save checks again, so a file that changes after this read is never
// saved with an analysis of other content.
FileStats stat_files(const std::vector<std::string>& files) {
  const size_t n = files.size();
  FileStats stats{std::vector<uint64_t>(n, 0), std::vector<std::optional<FileStamp>>(n),
                  std::vector<std::optional<FileFacts>>(n)};
  parallel_each(n, [&](size_t i) {
    struct stat st = {};
    if (!is_system_path(files[i]) || ::stat(files[i].c_str(), &st) != 0) return;
    stats.sizes[i] = static_cast<uint64_t>(st.st_size);
    stats.stamps[i] = stamp_of(st);
    stats.facts[i] = file_facts(st);
  });
  return stats;
}

// Only files whose size another file shares can be exact copies. The shared
// sizes are found in a sorted copy: no map node per file.
std::vector<size_t> files_sharing_a_size(const std::vector<uint64_t>& sizes) {
  std::vector<uint64_t> shared_sizes;
  std::vector<uint64_t> sorted = sizes;
  std::sort(sorted.begin(), sorted.end());
  for (size_t k = 1; k < sorted.size(); ++k)
    if (sorted[k] == sorted[k - 1] && (shared_sizes.empty() || shared_sizes.back() != sorted[k]))
      shared_sizes.push_back(sorted[k]);
  std::vector<size_t> sharing;
  if (shared_sizes.empty()) return sharing;
  for (size_t i = 0; i < sizes.size(); ++i)
    if (std::binary_search(shared_sizes.begin(), shared_sizes.end(), sizes[i])) sharing.push_back(i);
  return sharing;
}

// Phase 1. Digests by file position rather than by path text: two files
// whose names differ only in bytes that are not UTF-8 have the same text,
// and must not share a digest.
std::vector<std::optional<std::string>> digest_files(const AppHandle& app, const std::vector<std::string>& files,
                                                     const std::vector<size_t>& to_digest, const Stopped& stopped) {
  std::vector<std::optional<std::string>> digests(files.size());
  PhaseMeter meter(app, 1, to_digest.size());
  parallel_each(to_digest.size(), [&](size_t k) {
    if (stopped()) return;
    const size_t i = to_digest[k];
    if (auto sha = file_sha256(files[i], stopped)) digests[i] = std::move(*sha);
    meter.advance();
  });
  return digests;
}

// A cached record brought up to date: the digest of this scan, and what
// `fill_from_thumbnail` adds. `differs` tells whether it now differs from
// the saved record.
struct ReusedRecord {
  Record record;
  bool differs = false;
};

ReusedRecord reuse_cached(CachedFile& cached, const std::optional<std::string>& digest) {
  // The record is moved out of the cache rather than copied: the cache is
  // keyed by the walked paths themselves, which are distinct, so each entry
  // is looked up by one file only.
  ReusedRecord reused{std::move(cached.record)};
  Record& record = reused.record;
  // Only what is set below can differ from the saved record.
  bool differs = record.sha != digest;
  const std::optional<Colour> saved_colour = record.photo.colour;
  const bool had_turned = record.turned.has_value();
  record.sha = digest;  // a cached digest is never trusted
  fill_from_thumbnail(record);
  reused.differs = differs || record.photo.colour != saved_colour || record.turned.has_value() != had_turned;
  return reused;
}

// What phase 2 gives: a record per file position (none for a file that is
// no photo or could not be read), and whether any differs from the cache.
struct AnalysedFiles {
  std::vector<std::optional<Record>> results;
  bool changed = false;
};

// Phase 2: each file's cached record where it is current and its previews
// are still there, else a fresh analysis. None when the scan stopped
// before the phase began.
std::optional<AnalysedFiles> analyse_files(const AppHandle& app, const std::vector<std::string>& files,
                                           const FileStats& stats,
                                           const std::vector<std::optional<std::string>>& digests, ScanCache& cache,
                                           const FaceModels* models, const std::optional<std::string>& previews,
                                           const Stopped& stopped) {
  const size_t n = files.size();
  std::vector<std::optional<Record>> results(n);
  std::atomic<bool> changed{false};
  PhaseMeter meter(app, 2, n);
  if (stopped()) return std::nullopt;
  parallel_each(n, [&](size_t i) {
    if (stopped()) return;
    const std::string& path = files[i];
    // The cache is keyed by the paths themselves, like the digests: two
    // files whose names differ only in bytes that are not UTF-8 share a path
    // text but never an entry.
    CachedFile* cached = stats.stamps[i] ? cache.find_fresh(path, *stats.stamps[i]) : nullptr;
    // Almost every path is UTF-8 already and is its own text: no copy.
    const bool valid_text = cached && is_valid_utf8(path);
    const std::string lossy_text = cached && !valid_text ? lossy_path_text(path) : std::string();
    if (cached && previews_present(cached->record, valid_text ? path : lossy_text)) {
      meter.advance();
      ReusedRecord reused = reuse_cached(*cached, digests[i]);
      if (reused.differs) changed.store(true, std::memory_order_relaxed);
      results[i] = std::move(reused.record);
      return;
    }
    {
      // The decode waits for room in the budget, and gives up when the scan
      // stops meanwhile; an analysis that a stop cut short is dropped, never
      // cached.
      const std::function<bool()> stop = stopped;
      const auto lease = scan_decode_budget().acquire(decode_memory_estimate(path), stop);
      if (!lease) return;
      const StopScope scope(stop);  // heard by the decoders' and measures' row loops
      Record record = process_file(path, models, previews, digests[i], stats.facts[i] ? &*stats.facts[i] : nullptr);
      if (stopped()) return;
      results[i] = std::move(record);
    }
    changed.store(true, std::memory_order_relaxed);
    meter.advance();
  });
  return AnalysedFiles{std::move(results), changed.load()};
}

// The records found, in file order, each with its file's position.
struct FoundRecords {
  std::vector<Record> records;
  std::vector<size_t> files;
};

FoundRecords collect_records(std::vector<std::optional<Record>>& results) {
  FoundRecords found;
  found.records.reserve(results.size());
  found.files.reserve(results.size());
  for (size_t i = 0; i < results.size(); ++i) {
    if (!results[i]) continue;
    found.records.push_back(std::move(*results[i]));
    found.files.push_back(i);
  }
  return found;
}

// Each record is saved with the stamp its file had when the scan began.
void save_records(const std::optional<std::string>& cache_path, const FoundRecords& found, const FileStats& stats,
                  const std::vector<std::string>& files) {
  std::vector<StampedRecord> to_save(found.records.size());
  for (size_t k = 0; k < found.records.size(); ++k)
    to_save[k] = StampedRecord{&found.records[k], stats.stamps[found.files[k]], files[found.files[k]]};
  save_scan_cache(cache_path, to_save);
}

// What earlier runs kept on disk beside the scan cache. Pixel verdicts join
// those of this run; a verdict measured in this run stands over the file's.
// The model road's kept caches are taken in the same way (content_caches.h).
struct KeptCaches {
  PixelVerdicts verdicts;
  std::optional<std::string> verdicts_file;
  KeptContentCaches content;
  std::optional<ContentCacheFiles> content_files;
};

// The records become the current scan. Checked again under the lock: of two
// scans that finish together, only the newest commits.
Expected<void> commit_scan(AppHandle& app, std::span<const std::string> roots, std::vector<Record> records,
                           KeptCaches kept, const Stopped& stopped) {
  std::vector<Record> previous;
  {
    auto state = app.scan_state.lock();
    if (stopped()) return fail(kCancelled);
    previous = std::exchange(state->records, std::move(records));
    state->trashed.clear();
    state->roots.assign(roots.begin(), roots.end());
    for (auto& [pair, verdict] : kept.verdicts) state->pixel_cache.try_emplace(pair, std::move(verdict));
    state->pixel_verdicts_file = std::move(kept.verdicts_file);
    take_in_content_caches(*state, std::move(kept.content), std::move(kept.content_files));
  }
  // The previous records are freed neither under the lock nor before the
  // reply; nothing refers into them once they left the state.
  dispose_later(std::move(previous));
  return {};
}

}  // namespace

Expected<uint64_t> scan_worker(AppHandle& app, std::span<const std::string> roots, uint64_t ticket) {
  if (auto checked = check_roots(roots); !checked) return std::move(checked).take_error();
  const Stopped stopped{app.cancel, ticket};

  const std::optional<std::string> previews = previews_dir();
  const std::optional<std::string> cache_path = scan_cache_path();
  // The caches (the scan's, pixel refinement's verdicts, the model road's)
  // are read and the models are loaded while the folders are walked and
  // phase 1 runs: none of these needs the others.
  auto loading_cache = std::async(std::launch::async, [&] { return load_scan_cache(cache_path); });
  auto loading_models = std::async(std::launch::async, [&] { return locate_face_models(app); });
  const std::optional<std::string> verdicts_file = pixel_verdicts_path(cache_path);
  auto loading_verdicts = std::async(std::launch::async, [&] { return load_pixel_verdicts(verdicts_file); });
  auto loading_content = std::async(std::launch::async, [&] {
    std::optional<ContentCacheFiles> files = content_cache_files(cache_path, app.resource_dir());
    return std::make_pair(load_content_caches(files), std::move(files));
  });
  std::vector<std::string> files = walk_roots(roots);
  report_nothing_offline(app);
  if (stopped()) return fail(kCancelled);

  const FileStats stats = stat_files(files);
  const std::vector<std::optional<std::string>> digests =
      digest_files(app, files, files_sharing_a_size(stats.sizes), stopped);

  ScanCache cache = loading_cache.get();
  FaceModels models = loading_models.get();
  std::optional<AnalysedFiles> analysed =
      analyse_files(app, files, stats, digests, cache, models.detector ? &models : nullptr, previews, stopped);
  if (!analysed) return fail(kCancelled);
  drop_model_sessions(models);

  FoundRecords found = collect_records(analysed->results);
  // When every record came from the cache unchanged, saving would write the
  // file just read back over itself; a large cache is not rewritten for that.
  if (analysed->changed) save_records(cache_path, found, stats, files);
  if (stopped()) return fail(kCancelled);

  // What the scan no longer needs is freed off the reply's path: the
  // loaded cache (one entry per file ever scanned), the emptied results and
  // the walked paths are each thousands of heap blocks.
  dispose_later(std::move(cache));
  dispose_later(std::move(analysed->results));
  auto [kept_content, content_files] = loading_content.get();
  KeptCaches kept{loading_verdicts.get(), verdicts_file, content_caches_holding(std::move(kept_content), found.records),
                  std::move(content_files)};
  if (auto committed = commit_scan(app, roots, std::move(found.records), std::move(kept), stopped); !committed)
    return std::move(committed).take_error();
  const uint64_t count = files.size();
  dispose_later(std::move(files));
  return count;
}

}  // namespace vallix

/*
 * Sums up the scan's offline list, writes that summary as JSON, and steps through the list in
 * batches that can be cancelled. Both commands read the list under the scan state's lock. The
 * download needs only the length, so it holds the lock for that one read and not during the
 * batches.
 */
#include "scan/offline_set.h"

#include <sys/stat.h>

#include "core/json/json_writer.h"
#include "core/path_text.h"
#include "core/progress.h"

namespace vallix {

OfflineSummary offline_summary(AppHandle& app) {
  OfflineSummary summary;
  auto state = app.scan_state.lock();
  for (const std::string& path : state->offline) {
    summary.count += 1;
    struct stat st;
    if (is_system_path(path) && stat(path.c_str(), &st) == 0) summary.bytes += static_cast<uint64_t>(st.st_size);
  }
  return summary;
}

std::string offline_summary_json(const OfflineSummary& summary) {
  std::string out;
  JsonWriter(out).begin_object().key("count").u64(summary.count).key("bytes").u64(summary.bytes).end_object();
  return out;
}

Expected<uint64_t> download_offline(AppHandle& app, const std::function<bool()>& cancelled) {
  const uint64_t n = app.scan_state.lock()->offline.size();
  // An empty list returns before the cancel flag is cleared and sends no progress event.
  if (n == 0) return uint64_t{0};
  app.cancel.clear();
  for (uint64_t remaining = n; remaining != 0;) {
    // For 100 files, remaining goes 60, 20, 0; the comparison keeps the unsigned subtraction from
    // wrapping.
    remaining = remaining > kDownloadBatch ? remaining - kDownloadBatch : 0;
    if (cancelled()) return fail("cancelled");
    // A batch has nothing to fetch here: every file is stored locally.
  }
  if (cancelled()) return fail("cancelled");
  (void)emit_progress_event(app, kDownloadProgressEvent, ScanProgress{n, n, 3});
  return n;
}

}  // namespace vallix

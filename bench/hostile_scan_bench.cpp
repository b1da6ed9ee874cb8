// Scans a folder of hostile files beside good photos (make_hostile_folder.py)
// with 8 worker threads, as scan_folder does, and prints the time, the
// process's peak memory and what became of every file; then scans it again
// and cancels 300 ms into the analysis, printing how long the scan took to
// end after the cancel.
//
//   hostile_scan_bench <folder>
//
// The scan cache and previews go to a temporary folder unless XDG_CACHE_HOME
// is set.
#include <sys/resource.h>
#include <tbb/global_control.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench_scan.h"
#include "core/app_handle.h"
#include "scan/scan_worker.h"

using namespace vallix;
using Clock = std::chrono::steady_clock;

namespace {

// Once `cancel_app` is set, cancels its scan 300 ms after the analysis phase
// begins.
class CancellingEvents final : public EventSink {
 public:
  void emit(std::string_view event, std::string payload) override {
    if (cancel_app && event == "scan-progress" && payload.find("\"done\":0,") != std::string::npos &&
        payload.find("\"phase\":2") != std::string::npos) {
      canceller = std::thread([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancelled_at = Clock::now();
        cancel_app->cancel.set();
      });
    }
  }
  AppHandle* cancel_app = nullptr;
  std::thread canceller;
  Clock::time_point cancelled_at;
};

double peak_rss_mb() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  if (!bench::cache_home_or_fresh("hostile-scan")) return 1;
  tbb::global_control threads(tbb::global_control::max_allowed_parallelism, 8);
  const std::vector<std::string> roots{argv[1]};

  CancellingEvents events;
  AppHandle app(AppServices{nullptr, &events, ""});
  const auto start = Clock::now();
  auto found = scan_worker(app, roots, app.cancel.begin_scan());
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!found) {
    std::printf("scan failed: %s\n", found.error().c_str());
    return 1;
  }
  std::printf("scan of %llu files with 8 threads: %.2f s, peak memory %.0f MB\n",
              static_cast<unsigned long long>(*found), seconds, peak_rss_mb());
  for (const Record& r : app.scan_state.lock()->records) {
    // A decoded file always has a blur score.
    std::printf("  %-14s %s\n", r.photo.name.c_str(), r.photo.blur ? "analysed" : "probe data only (not decoded)");
  }

  // A second scan, with a fresh cache so that every file is analysed again,
  // cancelled while the large decodes are in flight.
  if (!bench::fresh_cache_home("hostile-scan")) return 1;
  events.cancel_app = &app;
  auto cancelled = scan_worker(app, roots, app.cancel.begin_scan());
  const auto ended = Clock::now();
  if (events.canceller.joinable()) events.canceller.join();
  std::printf("cancelled scan: replied \"%s\" %.3f s after the cancel; peak memory %.0f MB\n",
              cancelled ? "done" : cancelled.error().c_str(),
              std::chrono::duration<double>(ended - events.cancelled_at).count(), peak_rss_mb());
  return 0;
}

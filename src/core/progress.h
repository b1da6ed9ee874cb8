// Progress events of long operations, and the throttle every stream uses:
// an event is due at every hundredth item, at the last one, and otherwise at
// most once per 250 ms.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/app_handle.h"
#include "core/expected.h"

namespace vallix {

// Payload of "scan-progress" and "download-progress". Phase 1 hashing,
// 2 analysing, 3 grouping or downloading.
struct ScanProgress {
  uint64_t done = 0;
  uint64_t total = 0;
  uint8_t phase = 0;
};

inline constexpr std::string_view kScanProgressEvent = "scan-progress";
inline constexpr std::string_view kDownloadProgressEvent = "download-progress";
inline constexpr std::string_view kScanSkippedEvent = "scan-skipped";

// The state of one throttled stream. Each stream starts a fresh clock when it begins.
class ProgressClock {
 public:
  using Clock = std::chrono::steady_clock;

  ProgressClock() : start(Clock::now()) {}
  explicit ProgressClock(Clock::time_point start_at) : start(start_at) {}

  // Whole milliseconds from `start` to `now`; 0 for a reading before `start`.
  uint64_t elapsed_ms(Clock::time_point now) const;

  std::atomic<uint64_t> last_ms{0};
  const Clock::time_point start;
};

// True when the event for `done` of `total` is due now; then `last_ms` moves on.
bool progress_due(ProgressClock& clock, uint64_t done, uint64_t total);
// The same rule at a given reading of the clock.
bool progress_due_at(ProgressClock& clock, uint64_t done, uint64_t total, ProgressClock::Clock::time_point now);

// `{"done":5,"total":1234,"phase":2}`
std::string scan_progress_json(const ScanProgress& progress);

// True when every character is a letter or digit of any script, or one of "-", "/", ":", "_".
bool is_valid_event_name(std::string_view name);

// Sends a named event to the page. A refused name sends nothing; callers may
// ignore the result, since a missed event only means a stale progress bar.
Expected<void> emit_event(const AppHandle& app, std::string_view name, std::string payload_json);
Expected<void> emit_progress_event(const AppHandle& app, std::string_view name, const ScanProgress& progress);

// Sends "scan-progress" for `phase` when its clock says the event is due:
// the reporter grouping lends to its passes (phase 3) and the scan's passes
// use. Safe to call from several threads.
class ProgressReporter {
 public:
  ProgressReporter(const AppHandle& app, ProgressClock& clock, uint8_t phase = 3)
      : app_(app), clock_(clock), phase_(phase) {}
  void operator()(uint64_t done, uint64_t total) const;

 private:
  const AppHandle& app_;
  ProgressClock& clock_;
  uint8_t phase_;
};

}  // namespace vallix

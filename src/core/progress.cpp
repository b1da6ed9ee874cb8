/*
 * Thins out the progress reports of a running job and sends the remaining ones as named events
 * with a small JSON payload. ProgressReporter asks progress_due first, and only a due report is
 * turned into JSON, has its event name checked and reaches the app's events. The clock's last_ms
 * is the state shared between calls.
 */
#include "core/progress.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace vallix {

// Whole milliseconds, rounded down: 1.2509 s gives 1000 + 250 = 1250. A time before the start
// gives 0, not a huge unsigned number.
uint64_t ProgressClock::elapsed_ms(Clock::time_point now) const {
  if (now <= start) return 0;
  const auto elapsed = now - start;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed - seconds);
  return static_cast<uint64_t>(seconds.count()) * 1000 + static_cast<uint64_t>(nanos.count()) / 1000000;
}

bool progress_due_at(ProgressClock& clock, uint64_t done, uint64_t total, ProgressClock::Clock::time_point now) {
  const uint64_t elapsed = clock.elapsed_ms(now);
  const bool forced = done == total || done % 100 == 0;
  if (!forced) {
    // With the last report at 1000 ms, one at 1249 is held back and one at 1250 goes out. The
    // elapsed < last test keeps the unsigned subtraction from wrapping.
    const uint64_t last = clock.last_ms.load(std::memory_order_relaxed);
    if (elapsed < last || elapsed - last < 250) return false;
  }
  // Forced reports are stored too, so they also restart the 250 ms wait.
  clock.last_ms.store(elapsed, std::memory_order_relaxed);
  return true;
}

bool progress_due(ProgressClock& clock, uint64_t done, uint64_t total) {
  return progress_due_at(clock, done, total, ProgressClock::Clock::now());
}

std::string scan_progress_json(const ScanProgress& progress) {
  return "{\"done\":" + std::to_string(progress.done) + ",\"total\":" + std::to_string(progress.total) +
         ",\"phase\":" + std::to_string(progress.phase) + "}";
}

bool is_valid_event_name(std::string_view name) {
  const auto* s = reinterpret_cast<const uint8_t*>(name.data());
  const int32_t length = static_cast<int32_t>(name.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    // U8_NEXT gives a negative value for ill-formed UTF-8.
    if (c < 0) return false;
    if (c == '-' || c == '/' || c == ':' || c == '_') continue;
    if (!u_isalnum(c)) return false;
  }
  return true;
}

Expected<void> emit_event(const AppHandle& app, std::string_view name, std::string payload_json) {
  if (!is_valid_event_name(name)) return fail("invalid event name `" + std::string(name) + "`");
  app.events().emit(name, std::move(payload_json));
  return {};
}

Expected<void> emit_progress_event(const AppHandle& app, std::string_view name, const ScanProgress& progress) {
  return emit_event(app, name, scan_progress_json(progress));
}

void ProgressReporter::operator()(uint64_t done, uint64_t total) const {
  if (progress_due(clock_, done, total))
    (void)emit_progress_event(app_, kScanProgressEvent, ScanProgress{done, total, phase_});
}

}  // namespace vallix

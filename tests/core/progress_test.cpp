/*
 * Checks when a progress report is due and how it turns into an event. Times are passed in as
 * offsets from one start point, so no test sleeps. The clock remembers the milliseconds of its
 * last report, and that state carries over between calls. Emission is checked through a test app
 * that records what it receives.
 */
#include "core/progress.h"

#include <gtest/gtest.h>

#include "support/test_app.h"

namespace vallix {
namespace {

using namespace std::chrono_literals;

TEST(ProgressDue, ForcedEveryHundredAndAtTheEndElseQuarterSeconds) {
  const auto start = ProgressClock::Clock::now();
  ProgressClock clock(start);
  // Within the first 250 ms only forced reports go out.
  EXPECT_FALSE(progress_due_at(clock, 7, 500, start + 10ms));
  EXPECT_TRUE(progress_due_at(clock, 100, 500, start + 10ms));
  EXPECT_TRUE(progress_due_at(clock, 0, 500, start + 11ms));
  EXPECT_TRUE(progress_due_at(clock, 0, 0, start + 12ms));
  EXPECT_TRUE(progress_due_at(clock, 499, 499, start + 13ms));

  ProgressClock later(start);
  later.last_ms = 1000;
  // 100 ms after the report at 1000 is too early and 150 is no multiple of 100, so `last_ms` stays
  // put; at 1300 the gap is 300 ms and the stamp moves.
  EXPECT_FALSE(progress_due_at(later, 150, 500, start + 1100ms));
  EXPECT_EQ(later.last_ms.load(), 1000u);
  EXPECT_TRUE(progress_due_at(later, 150, 500, start + 1300ms));
  EXPECT_EQ(later.last_ms.load(), 1300u);
  // A reading before the last event is never due by time.
  EXPECT_FALSE(progress_due_at(later, 151, 500, start + 900ms));
  // A reading before the start counts as 0.
  EXPECT_EQ(clock.elapsed_ms(start - 5s), 0u);
}

TEST(ProgressEvents, PayloadAndNames) {
  EXPECT_EQ(scan_progress_json({5, 1234, 2}), R"({"done":5,"total":1234,"phase":2})");
  for (const char* good : {"scan-progress", "a/b:c_d", "Ünïcødé", "进度"}) EXPECT_TRUE(is_valid_event_name(good)) << good;
  for (const char* bad : {"scan progress", "scan.progress", "a\xFF"}) EXPECT_FALSE(is_valid_event_name(bad)) << bad;

  testing::TestApp t;
  EXPECT_FALSE(emit_progress_event(t.app, "bad name", {1, 2, 3}).ok());
  EXPECT_TRUE(emit_progress_event(t.app, kScanProgressEvent, {1, 2, 3}).ok());
  // The rejected name must leave nothing behind, so just the second emit is counted.
  ASSERT_EQ(t.events.events().size(), 1u);
  EXPECT_EQ(t.events.events()[0].first, "scan-progress");
  EXPECT_EQ(t.events.events()[0].second, R"({"done":1,"total":2,"phase":3})");
}

}  // namespace
}  // namespace vallix

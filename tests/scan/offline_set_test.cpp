/*
 * Checks the list of offline paths kept in the scan state, both its summary and its download. The
 * tests fill that list directly, then use the app's commands or call download_offline with a
 * callback that stands in for reading the cancel flag. Counting the callback's calls shows how the
 * work is split, and the recorded events show what was announced.
 */
#include "scan/offline_set.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "support/test_app.h"

namespace vallix {
namespace {

using testing::TempDir;
using testing::TestApp;

TEST(OfflineSet, EmptyListOnThisPlatform) {
  TestApp t;
  t.app.cancel.set();
  EXPECT_EQ(t.call("offline_set").json, R"({"count":0,"bytes":0})");
  EXPECT_EQ(t.call("download_offline").json, "0");
  // Nothing was stepped through: the flag keeps its value and no event goes out.
  EXPECT_TRUE(t.app.cancel.is_set());
  EXPECT_TRUE(t.events.events().empty());
}

TEST(OfflineSet, CountsEveryPathAndSumsThoseThatExist) {
  TempDir dir;
  const std::string file = dir.write("a.jpg", std::string(12, 'x'));
  const std::string link = dir / "link.jpg";
  ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
  TestApp t;
  // The missing file counts as a path but adds no bytes. The link is followed, so the 12 bytes of
  // a.jpg are summed twice.
  t.app.scan_state.lock()->offline = {file, dir / "gone.jpg", link};
  EXPECT_EQ(t.call("offline_set").json, R"({"count":3,"bytes":24})");
}

TEST(DownloadOffline, StepsThroughBatchesOfForty) {
  // The flag is read once per started batch of forty and once more: 100 paths make 3 batches and 4
  // readings, 41 make 2 and 3.
  struct {
    size_t paths;
    int readings;
  } cases[] = {{100, 4}, {40, 2}, {41, 3}, {1, 2}};
  for (const auto& c : cases) {
    TestApp t;
    t.app.scan_state.lock()->offline.assign(c.paths, "/nowhere");
    t.app.cancel.set();  // cleared when the download starts
    int readings = 0;
    auto result = download_offline(t.app, [&] {
      ++readings;
      return t.app.cancel.is_set();
    });
    ASSERT_TRUE(result.ok()) << c.paths;
    EXPECT_EQ(*result, c.paths);
    EXPECT_EQ(readings, c.readings) << c.paths;
    ASSERT_EQ(t.events.events().size(), 1u);
    EXPECT_EQ(t.events.events()[0].first, "download-progress");
    EXPECT_EQ(t.events.events()[0].second,
              R"({"done":)" + std::to_string(c.paths) + R"(,"total":)" + std::to_string(c.paths) + R"(,"phase":3})");
  }
}

TEST(DownloadOffline, ACancelMidwayRepliesCancelledWithoutAnEvent) {
  TestApp t;
  t.app.scan_state.lock()->offline.assign(200, "/nowhere");
  int readings = 0;
  auto result = download_offline(t.app, [&] {
    // Uncancelled, 200 paths would take six readings; the third one ends the work.
    if (++readings == 3) t.app.cancel.set();
    return t.app.cancel.is_set();
  });
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "cancelled");
  EXPECT_EQ(readings, 3);
  EXPECT_TRUE(t.events.events().empty());
}

}  // namespace
}  // namespace vallix

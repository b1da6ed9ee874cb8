#include "scan/pixel_verdict_store.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "core/record_stamp.h"
#include "pipeline_fixtures.h"
#include "scan/scan_cache.h"
#include "scan/scan_worker.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace vallix {
namespace {

using testing::FakeOpener;
using testing::RecordingEvents;
using testing::ScanHome;
using testing::stamped_record;
using testing::TempDir;

// Every part of the stamps comes back, and a verdict is kept only while both
// of its photos are scanned as they were measured.
TEST(PixelVerdictStore, KeepsTheVerdictsThatHoldForTheScan) {
  Record a = stamped_record("/p/a.jpg", 10), b = stamped_record("/p/b \"é\".jpg", 20),
         c = stamped_record("/p/c.jpg", 30);
  a.phash = (u128{1} << 100) | 7;
  a.photo.blur = 12.5;
  a.photo.thumb = "/t/a.jpg";
  PixelVerdicts verdicts;
  verdicts[{a.photo.path, b.photo.path}] = {record_stamp(a), record_stamp(b), PixelVerdict::yes};
  verdicts[{b.photo.path, a.photo.path}] = {record_stamp(b), record_stamp(a), PixelVerdict::none};
  verdicts[{a.photo.path, c.photo.path}] = {record_stamp(a), record_stamp(c), PixelVerdict::no};
  Record c_changed = c;
  c_changed.photo.size += 1;

  TempDir dir;
  const std::string file = dir / "pixel_verdicts.json";
  save_pixel_verdicts(file, verdicts, {a, b, c_changed});
  const PixelVerdicts back = load_pixel_verdicts(file);
  ASSERT_EQ(back.size(), 2u);
  const auto& yes = back.at({a.photo.path, b.photo.path});
  EXPECT_EQ(yes.verdict, PixelVerdict::yes);
  EXPECT_EQ(yes.kept, record_stamp(a));
  EXPECT_EQ(yes.runner_up, record_stamp(b));
  EXPECT_EQ(back.at({b.photo.path, a.photo.path}).verdict, PixelVerdict::none);

  // The photo not scanned any more takes its verdicts out of the file.
  save_pixel_verdicts(file, back, {a});
  EXPECT_TRUE(load_pixel_verdicts(file).empty());
}

TEST(PixelVerdictStore, AFaultyFileGivesNoVerdicts) {
  TempDir dir;
  EXPECT_TRUE(load_pixel_verdicts(dir / "missing.json").empty());
  EXPECT_TRUE(load_pixel_verdicts(std::nullopt).empty());
  for (const char* text : {"", "{", R"({"version":2,"verdicts":[]})",
                           R"({"version":1,"verdicts":[["a","b","maybe",)"
                           R"([1,2,3,4,null,null,null,"p"],)"
                           R"([1,2,3,4,null,null,null,"q"]]]})",
                           R"({"version":1,"verdicts":[["a","b","yes",[1,2,3],[1,2,3]]]})"}) {
    EXPECT_TRUE(load_pixel_verdicts(dir.write("bad.json", text)).empty()) << text;
  }
  // A FIFO in the file's place is not waited on, nor a directory read.
  const std::string fifo = dir / "fifo.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_TRUE(load_pixel_verdicts(fifo).empty());
  EXPECT_TRUE(load_pixel_verdicts(std::string(dir.path())).empty());
  EXPECT_EQ(pixel_verdicts_path(std::string("/c/scans/cache.json")), "/c/scans/pixel_verdicts.json");
  EXPECT_FALSE(pixel_verdicts_path(std::nullopt));
}

// A scan reads the verdicts an earlier run kept for its photos, and names the
// file that later regroups keep theirs in; a verdict of this run stands.
TEST(PixelVerdictStore, AScanTakesTheKeptVerdictsIn) {
  ScanHome home;
  home.photo("a.jpg", 64, 48);
  home.photo("b.jpg", 32, 24);
  const auto scan = [&](AppHandle& app) {
    ASSERT_TRUE(scan_worker(app, std::vector<std::string>{home.photos()}, app.cancel.begin_scan()));
  };
  FakeOpener opener;
  RecordingEvents events;
  AppHandle earlier(AppServices{&opener, &events, ""});
  scan(earlier);
  const std::vector<Record> records = earlier.scan_state.lock()->records;
  ASSERT_EQ(records.size(), 2u);
  const std::optional<std::string> file = pixel_verdicts_path(scan_cache_path());
  EXPECT_EQ(earlier.scan_state.lock()->pixel_verdicts_file, file);
  const std::pair<std::string, std::string> pair{records[0].photo.path, records[1].photo.path};
  PixelVerdicts verdicts;
  verdicts[pair] = {record_stamp(records[0]), record_stamp(records[1]), PixelVerdict::yes};
  save_pixel_verdicts(file, verdicts, records);

  AppHandle next(AppServices{&opener, &events, ""});
  scan(next);
  EXPECT_EQ(next.scan_state.lock()->pixel_cache.at(pair).verdict, PixelVerdict::yes);

  next.scan_state.lock()->pixel_cache[pair].verdict = PixelVerdict::no;
  scan(next);
  EXPECT_EQ(next.scan_state.lock()->pixel_cache.at(pair).verdict, PixelVerdict::no);
}

}  // namespace
}  // namespace vallix

// A folder of hostile files beside good photos (bench/make_hostile_folder.py:
// sparse 40 GiB WebP, HEIF and RAW files, a RAW file of nothing but JPEG
// start markers, decompression bombs, names that differ only in bytes that
// are not UTF-8), with a FIFO in the scan cache's place: the scan replies,
// every file gets its record, the good photos full ones, and a cancel while
// the large decodes are in flight ends the scan. How soon it ends, and the
// peak memory over the same folder, are the benchmark's figures
// (hostile_scan_bench).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "pipeline_fixtures.h"
#include "scan/scan_worker.h"
#include "support/test_app.h"

namespace vallix {
namespace {

using namespace vallix::testing;

void make_hostile_folder(const std::string& folder) {
  const std::string command = "/usr/bin/python3 '" VALLIX_SOURCE_DIR "/bench/make_hostile_folder.py' '" + folder + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

const Record* record_named(const std::vector<Record>& records, const std::string& name) {
  for (const Record& r : records)
    if (r.photo.name == name) return &r;
  return nullptr;
}

TEST(HostileFolder, TheScanRepliesAndTheGoodPhotosHaveFullRecords) {
  ScanHome home;
  make_hostile_folder(home.photos());
  std::filesystem::create_directories(std::filesystem::path(home.cache_file()).parent_path());
  ASSERT_EQ(::mkfifo(home.cache_file().c_str(), 0600), 0);

  TestApp t;
  for (int scan = 0; scan < 2; ++scan) {  // the second scan meets the cache the first one wrote
    ASSERT_EQ(t.call("scan_folder", R"({"paths":[")" + home.photos() + R"("]})").json, "15");
    const std::vector<Record> records = t.app.scan_state.lock()->records;
    ASSERT_EQ(records.size(), 15u);
    for (const char* good : {"good.jpg", "good2.jpg", "good.png"}) {
      const Record* r = record_named(records, good);
      ASSERT_TRUE(r) << good;
      EXPECT_TRUE(r->phash && r->turned) << good;
      EXPECT_TRUE(r->photo.blur && r->photo.thumb) << good;
      EXPECT_TRUE(std::filesystem::exists(*r->photo.thumb)) << good;
    }
    for (const char* hostile : {"huge.webp", "huge.heic", "huge.dng", "markers.dng"}) {
      const Record* r = record_named(records, hostile);
      ASSERT_TRUE(r) << hostile;
      EXPECT_FALSE(r->photo.blur) << hostile;
      EXPECT_FALSE(r->photo.thumb) << hostile;
    }
    // The two names of one text keep their own thumbnails.
    std::vector<std::string> shots;
    for (const Record& r : records)
      if (r.photo.name.starts_with("shot")) shots.push_back(r.photo.thumb.value_or(""));
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NE(shots[0], shots[1]);
  }
}

// Cancels the scan a moment after its analysis phase starts, while the
// large decodes are in flight.
class CancelDuringAnalysis : public EventSink {
 public:
  void emit(std::string_view event, std::string payload) override {
    if (event != "scan-progress" || payload.find("\"done\":0,") == std::string::npos ||
        payload.find("\"phase\":2") == std::string::npos)
      return;
    canceller = std::thread([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      app->cancel.set();
    });
  }
  AppHandle* app = nullptr;
  std::thread canceller;
};

TEST(HostileFolder, ACancelWhileLargeDecodesAreInFlightEndsTheScan) {
  ScanHome home;
  make_hostile_folder(home.photos());
  CancelDuringAnalysis events;
  FakeOpener opener;
  AppHandle app(AppServices{&opener, &events, ""});
  events.app = &app;
  auto reply = scan_worker(app, std::vector<std::string>{home.photos()}, app.cancel.begin_scan());
  ASSERT_TRUE(events.canceller.joinable());
  events.canceller.join();
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error(), "cancelled");
}

}  // namespace
}  // namespace vallix

// The scan command from the page's side: root checks, events, digests of
// shared sizes only, cache reuse and its limits, cancellation and scan
// generations, the models.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "core/json/json_writer.h"
#include "support/image_file_fixtures.h"
#include "pipeline_fixtures.h"
#include "scan/analyse_file.h"
#include "scan/scan_cache.h"
#include "scan/scan_worker.h"
#include "support/model_fixtures.h"
#include "support/photo_fixtures.h"
#include "support/test_app.h"

namespace vallix {
namespace {

using namespace vallix::testing;

// Builds the argument object of the scan_folder command. The comma goes before each path but the
// first, so {"x", "y"} becomes {"paths":["x","y"]} and an empty list gives {"paths":[]}.
std::string paths_json(const std::vector<std::string>& paths) {
  std::string out = "{\"paths\":[";
  for (size_t i = 0; i < paths.size(); ++i) out += (i ? "," : "") + json_string(paths[i]);
  return out + "]}";
}

// Gives the exact payload of a scan-progress event. The tests compare it as text, so member order
// and the absence of spaces matter: progress(2, 2, 1) is {"done":2,"total":2,"phase":1}.
std::string progress(uint64_t done, uint64_t total, int phase) {
  return "{\"done\":" + std::to_string(done) + ",\"total\":" + std::to_string(total) +
         ",\"phase\":" + std::to_string(phase) + "}";
}

// The reference points into the vector passed in, so use it only while that vector lives. If
// several records share a path the first one is returned. A missing path throws, which fails the
// test with the path in the message.
const Record& record_of(const std::vector<Record>& records, const std::string& path) {
  auto it = std::find_if(records.begin(), records.end(), [&](const Record& r) { return r.photo.path == path; });
  if (it == records.end()) throw std::runtime_error("no record for " + path);
  return *it;
}

// The copy has the same bytes, hence the same size and digest as its source, which is what makes a
// pair of duplicates for the scan.
void copy_file(const std::string& from, const std::string& to) {
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

TEST(ScanFolder, EmptyListRepliesZeroAndStillSendsTheOpeningEvents) {
  ScanHome home;
  TestApp t;
  EXPECT_EQ(t.call("scan_folder", R"({"paths":[]})").json, "0");
  using Events = std::vector<std::pair<std::string, std::string>>;
  // The whole list is compared, so an additional event or another order fails too. Both phases
  // announce themselves with a total of 0 even though there is nothing to do.
  EXPECT_EQ(t.events.events(), (Events{{"scan-skipped", "0"},
                                       {"scan-progress", progress(0, 0, 1)},
                                       {"scan-progress", progress(0, 0, 2)}}));
  auto state = t.app.scan_state.lock();
  EXPECT_TRUE(state->records.empty());
  EXPECT_TRUE(state->roots.empty());
}

// The first unacceptable root decides the reply: {missing, library} answers "not a directory",
// while {library, missing} answers "library". A good root listed first does not help, as {dir,
// library} shows.
TEST(ScanFolder, RootsAreCheckedInOrderBeforeAnythingElse) {
  ScanHome home;
  const std::string dir = home.photos();
  const std::string file = home.photo("a.jpg", 32, 24);
  // The inner folder has an ordinary name, so it can only be refused because of a folder above it.
  std::filesystem::create_directories(dir + "/Old.photoslibrary/inner");
  const std::string library = dir + "/Old.photoslibrary/inner";
  // The target is never created, so this link leads nowhere and must be refused like a missing
  // folder.
  ASSERT_EQ(symlink((dir + "/gone").c_str(), (dir + "/broken").c_str()), 0);
  // This link lies outside the photos folder. Scanning through it finds a.jpg alone, since the
  // library folder holds no photo and the broken link leads to none, hence the reply "1" in the
  // last case.
  ASSERT_EQ(symlink(dir.c_str(), (home.dir / "linked").c_str()), 0);
  const std::string missing = dir + "/missing";

  TestApp t;
  struct Case {
    std::vector<std::string> roots;
    std::string reply;
  } cases[] = {
      {{file}, error_json("not a directory")},
      {{missing}, error_json("not a directory")},
      {{dir + "/broken"}, error_json("not a directory")},
      {{library}, error_json("library")},
      {{dir + "/Old.photoslibrary"}, error_json("library")},
      {{dir, library}, error_json("library")},
      {{library, dir}, error_json("library")},
      {{missing, library}, error_json("not a directory")},
      {{library, missing}, error_json("library")},
      {{home.dir / "linked"}, "1"},  // a link to a folder is scanned
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roots.back());
    EXPECT_EQ(t.call("scan_folder", paths_json(c.roots)).json, c.reply);
  }
  // The stored root is the path of the link as it was given, not the folder it leads to.
  EXPECT_EQ(t.app.scan_state.lock()->roots, std::vector<std::string>{home.dir / "linked"});
}

TEST(ScanFolder, DigestsOnlySharedSizesAndReusesTheCacheWhilePreviewsExist) {
  ScanHome home;
  const std::string a = home.photo("a.jpg", 64, 48);
  const std::string b = home.photos() + "/sub/b.jpg";
  std::filesystem::create_directories(home.photos() + "/sub");
  // A byte copy in a subfolder gives two files of one size, and also shows that the scan descends
  // into folders.
  copy_file(a, b);
  const std::string c = home.photo("c.png", 40, 30);
  TestApp t;
  const std::string args = paths_json({home.photos()});

  // The counter belongs to no particular app and carries on from earlier scans, so only
  // differences between two readings mean anything.
  uint64_t analysed = analysed_file_count();
  ASSERT_EQ(t.call("scan_folder", args).json, "3");
  EXPECT_EQ(analysed_file_count() - analysed, 3u);
  std::vector<Record> first = t.app.scan_state.lock()->records;
  ASSERT_EQ(first.size(), 3u);
  EXPECT_TRUE(record_of(first, a).sha);
  EXPECT_EQ(record_of(first, a).sha, record_of(first, b).sha);
  EXPECT_FALSE(record_of(first, c).sha);  // no other file has its size
  const auto events = t.events.events();
  EXPECT_EQ(events.front(), (std::pair<std::string, std::string>{"scan-skipped", "0"}));
  // Phase 1 counts only the files that share a size, here a and b, so its total is 2. Phase 2
  // counts all three files, as the last event shows.
  EXPECT_NE(std::find(events.begin(), events.end(), std::pair<std::string, std::string>{"scan-progress", progress(2, 2, 1)}),
            events.end());
  EXPECT_EQ(events.back(), (std::pair<std::string, std::string>{"scan-progress", progress(3, 3, 2)}));
  EXPECT_EQ(t.app.scan_state.lock()->roots, std::vector<std::string>{home.photos()});

  // Unchanged files: nothing is analysed and the records come back equal.
  analysed = analysed_file_count();
  ASSERT_EQ(t.call("scan_folder", args).json, "3");
  EXPECT_EQ(analysed_file_count() - analysed, 0u);
  EXPECT_EQ(t.app.scan_state.lock()->records, first);

  // A deleted thumbnail makes its file count as new.
  const std::string thumb = *record_of(first, c).photo.thumb;
  ASSERT_EQ(unlink(thumb.c_str()), 0);
  analysed = analysed_file_count();
  ASSERT_EQ(t.call("scan_folder", args).json, "3");
  EXPECT_EQ(analysed_file_count() - analysed, 1u);
  struct stat st{};
  EXPECT_EQ(stat(thumb.c_str(), &st), 0);

  // Without its copy, a's size is unique: its cached digest is not taken over.
  ASSERT_EQ(unlink(b.c_str()), 0);
  ASSERT_EQ(t.call("scan_folder", args).json, "2");
  EXPECT_FALSE(record_of(t.app.scan_state.lock()->records, a).sha);
}

TEST(ScanFolder, CachedRecordWithoutColourGetsItFromItsThumbnail) {
  ScanHome home;
  const std::string a = home.photo("a.jpg", 64, 48, "gradient:red-orange");
  TestApp t;
  ASSERT_EQ(t.call("scan_folder", paths_json({home.photos()})).json, "1");

  // An older analysis that recorded neither the colour nor the turned hashes.
  const Record full = t.app.scan_state.lock()->records.at(0);
  // The first scan must have produced all three values. Otherwise, finding them after the second
  // scan would prove nothing about their being filled in.
  ASSERT_TRUE(full.photo.colour && full.turned && full.photo.thumb);
  Record older = full;
  older.photo.colour.reset();
  older.turned.reset();
  // The stamp is that of the unchanged file, so the saved entry replaces the full one and still
  // counts as fresh. With another stamp the photo would be analysed again and the test would miss
  // the path it is for.
  const StampedRecord stamped{&older, file_stamp(a)};
  save_scan_cache(scan_cache_path(), std::span<const StampedRecord>(&stamped, 1));

  const uint64_t analysed = analysed_file_count();
  ASSERT_EQ(t.call("scan_folder", paths_json({home.photos()})).json, "1");
  // An unchanged count shows that the missing values were filled in without a new analysis.
  EXPECT_EQ(analysed_file_count(), analysed);
  const Record filled = t.app.scan_state.lock()->records.at(0);
  ASSERT_TRUE(filled.photo.colour);
  // The hue is worked out again from the thumbnail, so it is compared with a tolerance of 10
  // rather than exactly.
  EXPECT_NEAR(filled.photo.colour->hue, full.photo.colour->hue, 10);
  EXPECT_TRUE(filled.turned);
}

TEST(ScanFolder, FilesWhoseNamesDifferOnlyInInvalidBytesKeepTheirOwnDigests) {
  ScanHome home;
  // The bytes 0xFF and 0xFE never occur in valid UTF-8. The hex escape ends at the dot, which is
  // not a hex digit, so each name starts with a single invalid byte.
  const std::string one = home.photo("\xff.jpg", 64, 48, "xc:red");
  const std::string two = home.photos() + "/\xfe.jpg";
  std::string bytes = read_file(one);
  // Flipping one bit always changes the byte but not the length. The equal size is needed, because
  // a file with a size of its own would get no digest.
  bytes[bytes.size() - 3] ^= 1;  // same size, other content
  home.dir.write("photos/\xfe.jpg", bytes);
  TestApp t;
  ASSERT_EQ(t.call("scan_folder", paths_json({home.photos()})).json, "2");
  const auto records = t.app.scan_state.lock()->records;
  ASSERT_EQ(records.size(), 2u);
  // With equal paths in both records, digests looked up by this path would be mixed up between the
  // files.
  EXPECT_EQ(records[0].photo.path, records[1].photo.path);  // both "\uFFFD.jpg"
  ASSERT_TRUE(records[0].sha && records[1].sha);
  EXPECT_NE(records[0].sha, records[1].sha);
}

TEST(ScanFolder, FilesWhoseNamesDifferOnlyInInvalidBytesKeepTheirOwnPreviewsAndCacheEntries) {
  ScanHome home;
  // Different colours make a mix-up visible: if the two files shared a preview or a cache entry,
  // their thumbnails or colours would agree.
  home.photo("shot\xff.png", 400, 300, "xc:red");
  home.photo("shot\xfe.png", 400, 300, "xc:blue");
  TestApp t;
  ASSERT_EQ(t.call("scan_folder", paths_json({home.photos()})).json, "2");
  const auto records = t.app.scan_state.lock()->records;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].photo.path, records[1].photo.path);  // both "shot\uFFFD.png"
  ASSERT_TRUE(records[0].photo.thumb && records[1].photo.thumb);
  EXPECT_NE(*records[0].photo.thumb, *records[1].photo.thumb);
  EXPECT_NE(records[0].photo.colour, records[1].photo.colour);
  // Both are served from the cache by the next scan, each its own record.
  const uint64_t analysed = analysed_file_count();
  ASSERT_EQ(t.call("scan_folder", paths_json({home.photos()})).json, "2");
  EXPECT_EQ(analysed_file_count(), analysed);
  const auto again = t.app.scan_state.lock()->records;
  ASSERT_EQ(again.size(), 2u);
  EXPECT_NE(*again[0].photo.thumb, *again[1].photo.thumb);
  // Comparing by index also requires the second scan to return the records in the same order,
  // since their paths cannot tell them apart.
  EXPECT_EQ(again[0].photo.colour, records[0].photo.colour);
  EXPECT_EQ(again[1].photo.colour, records[1].photo.colour);
}

// Cancels the scan when the hundredth file of phase 2 is reported.
class CancelAtHundred : public EventSink {
 public:
  // The whole payload must match, phase included. The call only raises the cancel flag from within
  // the event; the scan itself has to notice it and stop.
  void emit(std::string_view event, std::string payload) override {
    if (event == "scan-progress" && payload == progress(100, total, 2)) app->cancel.set();
  }
  // Set after construction, because the AppHandle is built with a pointer to this sink. It must be
  // in place before the awaited event can arrive.
  AppHandle* app = nullptr;
  // While this is 0 the awaited payload is 100 of 0, which a scan of one photo does not send, so
  // the first scan of the test runs undisturbed.
  uint64_t total = 0;
};

TEST(ScanFolder, CancelDuringAnalysisKeepsTheCurrentScanAndCachesWhatWasAnalysed) {
  ScanHome home;
  CancelAtHundred events;
  FakeOpener opener;
  AppHandle app(AppServices{&opener, &events, ""});
  events.app = &app;

  const std::string first = home.photo("first/one.jpg", 32, 24);
  ASSERT_EQ(*scan_worker(app, std::vector<std::string>{home.photos() + "/first"}, app.cancel.begin_scan()), 1u);
  const std::vector<Record> before = app.scan_state.lock()->records;

  const std::string many = home.dir / "many";
  std::filesystem::create_directories(many);
  const std::string pattern = read_file(first);
  // All 300 files have the same bytes and size, so phase 1 has to digest them too. Waiting for
  // phase 2 in the sink puts the cancel in the analysis instead.
  for (int i = 0; i < 300; ++i) home.dir.write("many/p" + std::to_string(i) + ".jpg", pattern);
  events.total = 300;
  auto reply = scan_worker(app, std::vector<std::string>{many}, app.cancel.begin_scan());
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error(), "cancelled");
  EXPECT_EQ(app.scan_state.lock()->records, before);
  EXPECT_EQ(app.scan_state.lock()->roots, std::vector<std::string>{home.photos() + "/first"});

  const ScanCache cache = load_scan_cache(scan_cache_path());
  // Counting by folder prefix leaves out the entry that the earlier scan of first/one.jpg put in
  // the same cache.
  const size_t cached = std::count_if(cache.files.begin(), cache.files.end(),
                                      [&](const auto& entry) { return entry.first.starts_with(many); });
  // A range, not an exact number: a hundred files were reported before the cancel, and a few more
  // may finish before the scan stops. Fewer than 300 shows that it did stop early.
  EXPECT_GE(cached, 100u);
  EXPECT_LT(cached, 300u);
}

TEST(ScanGenerations, ACancelReachesTheScansStartedBeforeItAndOnlyTheNewestCommits) {
  Cancel cancel;
  EXPECT_FALSE(cancel.is_set());
  cancel.set();  // nothing runs: waits for the next start
  EXPECT_TRUE(cancel.is_set());
  const uint64_t older = cancel.begin_scan();
  EXPECT_FALSE(cancel.is_set());
  cancel.set();
  const uint64_t newer = cancel.begin_scan();
  EXPECT_TRUE(cancel.is_cancelled(older));  // the new scan does not revive it
  EXPECT_FALSE(cancel.is_cancelled(newer));
  EXPECT_FALSE(cancel.is_newest_scan(older));
  EXPECT_TRUE(cancel.is_newest_scan(newer));

  ScanHome home;
  home.photo("a.jpg", 32, 24);
  TestApp t;
  const uint64_t first = t.app.cancel.begin_scan();
  const uint64_t second = t.app.cancel.begin_scan();
  // No cancel is set here. The first scan is refused merely because a second one has begun, even
  // though the second has not yet run, and it leaves no records behind.
  auto late = scan_worker(t.app, std::vector<std::string>{home.photos()}, first);
  ASSERT_FALSE(late);
  EXPECT_EQ(late.error(), "cancelled");
  EXPECT_TRUE(t.app.scan_state.lock()->records.empty());
  EXPECT_EQ(*scan_worker(t.app, std::vector<std::string>{home.photos()}, second), 1u);
  EXPECT_EQ(t.app.scan_state.lock()->records.size(), 1u);
}

TEST(ScanFolder, FacesAreMeasuredOnlyWithTheFaceModel) {
  VALLIX_REQUIRE_REAL_MODELS();
  ScanHome home;
  auto astronaut = load_sample_photo("astronaut.png");
  if (!astronaut) GTEST_SKIP() << "no sample photographs";
  ASSERT_TRUE(save_png(*astronaut, home.photos() + "/astronaut.png"));

  TestApp with(std::filesystem::path(real_model_dir()).parent_path().string());
  ASSERT_EQ(with.call("scan_folder", paths_json({home.photos()})).json, "1");
  EXPECT_EQ(with.app.scan_state.lock()->records.at(0).photo.measurements.faces, 1);

  // Without this the second scan could take the record with its face count from the cache, and the
  // missing model would make no difference.
  std::filesystem::remove_all(home.dir / "cache");
  TestApp without;
  ASSERT_EQ(without.call("scan_folder", paths_json({home.photos()})).json, "1");
  // The value is absent rather than 0, which keeps "not measured" apart from "no faces found".
  EXPECT_FALSE(without.app.scan_state.lock()->records.at(0).photo.measurements.faces);
}

}  // namespace
}  // namespace vallix

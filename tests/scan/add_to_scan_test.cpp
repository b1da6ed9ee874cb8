// add_to_scan: what it admits, where the record goes, what it forgets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/json/json_writer.h"
#include "core/path_text.h"
#include "pipeline_fixtures.h"
#include "scan/scan_cache.h"
#include "support/image_file_fixtures.h"
#include "support/test_app.h"

namespace vallix {
namespace {

using namespace vallix::testing;

// json_string adds the quotes and escapes, so paths with special characters stay valid JSON.
std::string path_json(const std::string& path) { return "{\"path\":" + json_string(path) + "}"; }

// Starts each test from a finished scan of two photos. The tests do not rely on which of the two
// comes first in the records.
class AddToScan : public ::testing::Test {
 protected:
  void SetUp() override {
    a = home.photo("a.jpg", 64, 48);
    b = home.photo("b.png", 40, 30);
    ASSERT_EQ(t.call("scan_folder", "{\"paths\":[" + json_string(home.photos()) + "]}").json, "2");
  }
  // Returns a copy and releases the lock at once, so the result is a snapshot that later commands
  // neither change nor wait for.
  std::vector<Record> records() { return t.app.scan_state.lock()->records; }

  // Declared before the app, so the photo folder is built first and destroyed last.
  ScanHome home;
  TestApp t;
  std::string a, b;
};

// Without a scan there is no folder to belong to, so even a readable photo is answered with null
// and leaves no record.
TEST(AddToScanBeforeAnyScan, RepliesNull) {
  ScanHome home;
  TestApp t;
  const std::string a = home.photo("a.jpg", 32, 24);
  EXPECT_EQ(t.call("add_to_scan", path_json(a)).json, "null");
  EXPECT_TRUE(t.app.scan_state.lock()->records.empty());
}

// Each path fails for its own reason: a folder with a photo's extension, a text file, a "._" name,
// a file inside an .lrdata folder, a real photo outside the scanned folder, and a missing file.
// Refusal is a null reply and leaves the two records alone.
TEST_F(AddToScan, RefusesWhatIsNoPhotoOfTheScan) {
  std::filesystem::create_directories(home.photos() + "/folder.jpg");
  home.dir.write("photos/notes.txt", "text");
  home.photo("._a.jpg", 32, 24);
  home.photo("Catalog.lrdata/p.jpg", 32, 24);
  const std::string outside = home.dir.write("elsewhere/o.jpg", read_file(a));
  for (const std::string& path :
       {home.photos() + "/folder.jpg", home.photos() + "/notes.txt", home.photos() + "/._a.jpg",
        home.photos() + "/Catalog.lrdata/p.jpg", outside, home.photos() + "/missing.jpg"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(t.call("add_to_scan", path_json(path)).json, "null");
  }
  EXPECT_EQ(records().size(), 2u);
}

TEST_F(AddToScan, ReplacesARecordInPlaceAndForgetsWhatGroupingKnewOfIt) {
  const std::vector<Record> before = records();
  const size_t position = before[0].photo.path == a ? 0 : 1;
  {
    // The lock is held only within this block, because the command below needs the same state.
    auto state = t.app.scan_state.lock();
    state->embedding_cache[a] = CachedEmbedding{{}, {1.0f}};
    state->embedding_cache[b] = CachedEmbedding{{}, {2.0f}};
    state->pixel_cache[{a, b}] = CachedPixelVerdict{{}, {}, PixelVerdict::yes};
    state->pixel_cache[{b, "/x"}] = CachedPixelVerdict{{}, {}, PixelVerdict::no};
    // Photos a, b, /x and /y are numbers 0 to 3.
    state->content_results.examine(std::vector<ContentPhoto>{{a, {}}, {b, {}}, {"/x", {}}, {"/y", {}}});
    state->content_results.matches = {{1, 0, 0.5f}, {1, 2, 0.25f}, {3, 1, 0.125f}};
  }
  home.photo("a.jpg", 80, 60);  // the file changes
  const Reply reply = t.call("add_to_scan", path_json(a));
  ASSERT_TRUE(reply.ok);
  EXPECT_NE(reply.json.find("\"width\":80"), std::string::npos) << reply.json;

  auto state = t.app.scan_state.lock();
  ASSERT_EQ(state->records.size(), 2u);
  EXPECT_EQ(state->records[position].photo.path, a);
  EXPECT_EQ(state->records[position].photo.width, 80u);
  EXPECT_EQ(state->records[1 - position], before[1 - position]);
  EXPECT_FALSE(state->embedding_cache.contains(a));
  EXPECT_TRUE(state->embedding_cache.contains(b));
  // The verdict for a and b is gone because one of its two photos changed; the one for b and /x
  // stays.
  EXPECT_EQ(state->pixel_cache.size(), 1u);
  EXPECT_FALSE(state->content_results.examined(a));
  EXPECT_TRUE(state->content_results.examined(b));
  // Only the match that names number 0, photo a, is dropped. The others keep their numbers, so
  // forgetting a photo must not renumber the rest.
  EXPECT_EQ(state->content_results.matches, (std::vector<ContentMatch>{{1, 2, 0.25f}, {3, 1, 0.125f}}));
}

// A digest is only needed to tell files of equal size apart, so adding a file may also have to
// fill in the digest of a record that was already there.
TEST_F(AddToScan, AppendsNewFilesWithDigestsOnlyWhereSizesMeet) {
  // A byte-identical copy of a: both records get the same digest.
  const std::string copy = home.dir.write("photos/sub/copy.jpg", read_file(a));
  ASSERT_TRUE(t.call("add_to_scan", path_json(copy)).ok);
  // A file of a size nobody else has gets none.
  const std::string lone = home.photo("lone.jpg", 50, 50);
  ASSERT_TRUE(t.call("add_to_scan", path_json(lone)).ok);
  EXPECT_FALSE(records().back().sha);
  // Reached through a link inside the folder: admitted by its target.
  ASSERT_EQ(symlink(lone.c_str(), (home.photos() + "/link.jpg").c_str()), 0);
  ASSERT_NE(t.call("add_to_scan", path_json(home.photos() + "/link.jpg")).json, "null");

  const std::vector<Record> now = records();
  // Two scanned photos, the copy, the lone file and the link: the link gets a record of its own
  // instead of replacing its target's.
  ASSERT_EQ(now.size(), 5u);
  EXPECT_EQ(now[2].photo.path, copy);
  EXPECT_EQ(now[3].photo.path, lone);
  const Record& original = now[0].photo.path == a ? now[0] : now[1];
  ASSERT_TRUE(now[2].sha);
  EXPECT_EQ(original.sha, now[2].sha);
  // The link has lone's size: now both are digested.
  ASSERT_TRUE(now[4].sha);
  EXPECT_EQ(now[3].sha, now[4].sha);

  // The command also writes the cache file, adding its entries to those the scan left there.
  const ScanCache cache = load_scan_cache(scan_cache_path());
  EXPECT_TRUE(cache.files.contains(copy));
  EXPECT_TRUE(cache.files.contains(lone));
  EXPECT_TRUE(cache.files.contains(b));  // other entries untouched
}

}  // namespace
}  // namespace vallix

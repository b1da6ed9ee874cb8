#include "scan/scan_cache.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "core/json/json_value.h"
#include "support/env_override.h"
#include "support/temp_dir.h"

namespace vallix {
namespace {

using testing::TempDir;

class ScanCacheTest : public ::testing::Test {
 protected:
  // Whether a temporary file of a save was left in the scans folder: any
  // file there but the cache itself.
  bool partial_left() const {
    const std::filesystem::path cache(path_);
    for (const auto& entry : std::filesystem::directory_iterator(cache.parent_path())) {
      if (entry.path().filename() != cache.filename()) return true;
    }
    return false;
  }

  void SetUp() override {
    env_.set("XDG_CACHE_HOME", dir_ / "cache");
    auto path = scan_cache_path();
    ASSERT_TRUE(path);
    path_ = *path;
  }

  // A photo file with its record and the stamp taken "before analysis".
  struct Photo_ {
    Record record;
    std::optional<FileStamp> stamp;
  };
  Photo_ make_photo(const std::string& name, const std::string& bytes = "jpeg") {
    Photo_ p;
    p.record.photo.path = dir_.write("photos/" + name, bytes);
    p.record.photo.name = name;
    p.record.photo.preview = p.record.photo.path;
    p.record.photo.format = "JPG";
    p.stamp = file_stamp(p.record.photo.path);
    return p;
  }

  void save(std::initializer_list<const Photo_*> photos) {
    std::vector<StampedRecord> items;
    for (const Photo_* p : photos) items.push_back({&p->record, p->stamp});
    save_scan_cache(path_, items);
  }

  ScanCache load() { return load_scan_cache(path_); }

  testing::EnvOverride env_;
  TempDir dir_;
  std::string path_;
};

TEST_F(ScanCacheTest, PathIsCacheJsonInScansUnderTheAppFolder) {
  EXPECT_EQ(path_, dir_ / "cache/com.vallix.app/scans/cache.json");
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "cache/com.vallix.app/scans"));
  EXPECT_FALSE(std::filesystem::exists(path_));  // nothing saved yet

  // A regular file where the folder should be: no cache at all.
  TempDir other;
  other.write("com.vallix.app/scans", "not a folder");
  env_.set("XDG_CACHE_HOME", other.path());
  EXPECT_EQ(scan_cache_path(), std::nullopt);
  EXPECT_EQ(load_scan_cache(std::nullopt).files.size(), 0u);
  save_scan_cache(std::nullopt, {});  // does nothing, quietly
}

TEST_F(ScanCacheTest, SavesAndLoadsRecordsExactly) {
  Photo_ a = make_photo("a.jpg");
  a.record.phash = ~u128{0};
  a.record.turned = std::array<u128, 3>{1, u128{1} << 100, ~u128{0}};
  a.record.sha = std::string(64, 'f');
  a.record.photo.colour = Colour{200.5f, 0.25f};
  Photo_ b = make_photo("b \"quoted\"\n.jpg");
  save({&a, &b});

  const std::string text = testing::read_file(path_);
  EXPECT_EQ(text.rfind("{\"version\":8,\"files\":{", 0), 0u) << text;
  EXPECT_NE(text.find("\"phash\":340282366920938463463374607431768211455,\"turned\":[1,"), std::string::npos);
  // Absent sha and phash are null; absent turned is left out.
  EXPECT_NE(text.find("\"sha\":null,\"phash\":null}"), std::string::npos);

  ScanCache cache = load();
  EXPECT_EQ(cache.version, 8u);
  ASSERT_EQ(cache.files.size(), 2u);
  const CachedFile& entry = cache.files.at(a.record.photo.path);
  EXPECT_EQ(entry.record, a.record);
  EXPECT_TRUE(entry.matches(*a.stamp));
  EXPECT_EQ(cache.files.at(b.record.photo.path).record, b.record);
  EXPECT_NE(cache.find_fresh(a.record.photo.path, *a.stamp), nullptr);
  EXPECT_EQ(cache.find_fresh(a.record.photo.path, FileStamp{a.stamp->mtime, a.stamp->size + 1}), nullptr);

  // Later saves add and replace, never remove.
  Photo_ c = make_photo("c.jpg");
  a.record.photo.width = 99;
  save({&a, &c});
  cache = load();
  EXPECT_EQ(cache.files.size(), 3u);
  EXPECT_EQ(cache.files.at(a.record.photo.path).record.photo.width, 99u);
}

TEST_F(ScanCacheTest, DamagedOrOlderFilesLoadEmptyAndAreReplaced) {
  Photo_ a = make_photo("a.jpg");
  save({&a});
  const std::string good = testing::read_file(path_);
  ASSERT_EQ(load().files.size(), 1u);

  auto with = [&](const std::string& from, const std::string& to, std::string text = "") {
    if (text.empty()) text = good;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  const std::string damaged[] = {
      with("\"version\":8", "\"version\":7"),
      good + " x",
      with("\"phash\":null", "\"phash\":-1"),
      good.substr(0, good.size() - 1),
      "",
  };
  Photo_ b = make_photo("b.jpg");
  for (const std::string& text : damaged) {
    dir_.write("cache/com.vallix.app/scans/cache.json", text);
    EXPECT_TRUE(load().files.empty()) << text;
    save({&b});
    ScanCache cache = load();
    EXPECT_EQ(cache.version, 8u);
    ASSERT_EQ(cache.files.size(), 1u) << text;
    EXPECT_TRUE(cache.files.count(b.record.photo.path));
  }

  // Extra members anywhere are ignored; a path given twice keeps its later entry.
  const std::string extra = with("\"mtime\":", "\"note\":null,\"mtime\":",
                                with("{\"version\":8,", "{\"comment\":{\"x\":[1]},\"version\":8,"));
  dir_.write("cache/com.vallix.app/scans/cache.json", extra);
  EXPECT_EQ(load().files.size(), 1u) << extra;
  const std::string key = "\"" + a.record.photo.path + "\":";
  const size_t at = good.find(key);
  std::string entry = good.substr(at, good.size() - 2 - at);  // key and entry without the closing braces
  std::string twice = good.substr(0, good.size() - 2) + "," + entry;
  twice.replace(twice.rfind("\"width\":0"), 9, "\"width\":7");
  dir_.write("cache/com.vallix.app/scans/cache.json", twice + "}}");
  ScanCache cache = load();
  ASSERT_EQ(cache.files.size(), 1u) << twice;
  EXPECT_EQ(cache.files.begin()->second.record.photo.width, 7u);
}

TEST_F(ScanCacheTest, UnreadableFileLoadsEmptyAndFailedRenameLeavesNoPartial) {
  // A non-empty folder where the cache file should be: it cannot be read, and
  // the new file cannot be renamed over it.
  dir_.write("cache/com.vallix.app/scans/cache.json/inside", "x");
  EXPECT_TRUE(load().files.empty());
  Photo_ a = make_photo("a.jpg");
  save({&a});
  EXPECT_TRUE(std::filesystem::is_directory(path_));
  EXPECT_FALSE(partial_left());
}

TEST_F(ScanCacheTest, OnlyARegularFileWithinTheBoundIsACache) {
  Photo_ a = make_photo("a.jpg");
  Photo_ b = make_photo("b.jpg");
  save({&a});
  const std::string good = testing::read_file(path_);

  // A FIFO in the cache file's place: loading and saving go on at once (no
  // writer is waited for), and the save puts a regular file in its place.
  ASSERT_EQ(unlink(path_.c_str()), 0);
  ASSERT_EQ(mkfifo(path_.c_str(), 0600), 0);
  EXPECT_TRUE(load().files.empty());
  save({&b});
  ASSERT_EQ(load().files.size(), 1u);
  EXPECT_TRUE(load().files.count(b.record.photo.path));

  // A file past the bound (sparse: it takes no disk) is no cache, whatever
  // it starts with, and nothing of its size is allocated; the next save
  // writes the scan's records afresh.
  dir_.write("cache/com.vallix.app/scans/cache.json", good);
  ASSERT_EQ(truncate(path_.c_str(), static_cast<off_t>(kScanCacheMaxBytes) + 1), 0);
  EXPECT_TRUE(load().files.empty());
  ASSERT_EQ(truncate(path_.c_str(), 40ll << 30), 0);
  EXPECT_TRUE(load().files.empty());
  save({&b});
  ASSERT_EQ(load().files.size(), 1u);
  EXPECT_LT(std::filesystem::file_size(path_), 4096u);
}

TEST_F(ScanCacheTest, EmptySaveDeletesAnUnreadableFile) {
  dir_.write("cache/com.vallix.app/scans/cache.json", "garbage");
  save({});
  EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(ScanCacheTest, FilesChangedOrGoneSinceTheirAnalysisAreNotSaved) {
  Photo_ a = make_photo("a.jpg");
  Photo_ b = make_photo("b.jpg");
  save({&a, &b});

  // a changes after its analysis began; b vanishes. Neither new record is
  // written, and the earlier entries stay as they were.
  Photo_ a2 = a;
  a2.record.photo.width = 1;
  dir_.write("photos/a.jpg", "a longer jpeg");
  Photo_ b2 = b;
  b2.record.photo.width = 2;
  std::filesystem::remove(b.record.photo.path);
  Photo_ none = make_photo("none.jpg");
  none.stamp.reset();  // no stamp before analysis: nothing to vouch for it
  save({&a2, &b2, &none});

  ScanCache cache = load();
  ASSERT_EQ(cache.files.size(), 2u);
  EXPECT_EQ(cache.files.at(a.record.photo.path).record.photo.width, 0u);
  EXPECT_TRUE(cache.files.at(a.record.photo.path).matches(*a.stamp));
  EXPECT_EQ(cache.files.at(b.record.photo.path).record.photo.width, 0u);
}

TEST_F(ScanCacheTest, ConcurrentSavesKeepEveryRecord) {
  std::vector<Photo_> photos;
  for (int i = 0; i < 8 * 5; ++i) photos.push_back(make_photo("p" + std::to_string(i) + ".jpg"));
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int k = 0; k < 5; ++k) {
        const Photo_& p = photos[t * 5 + k];
        StampedRecord item{&p.record, p.stamp};
        save_scan_cache(path_, std::span(&item, 1));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  ASSERT_TRUE(JsonValue::parse(testing::read_file(path_)));
  ScanCache cache = load();
  EXPECT_EQ(cache.files.size(), photos.size());
  EXPECT_FALSE(partial_left());
}

TEST(FileStamp, SecondsAndSizeOfTheFileBehindLinks) {
  TempDir dir;
  const std::string file = dir.write("a.jpg", "12345");
  struct timeval times[2] = {{1600000000, 0}, {1600000000, 999999}};
  ASSERT_EQ(utimes(file.c_str(), times), 0);
  EXPECT_EQ(file_stamp(file), (FileStamp{1600000000, 5}));
  ASSERT_EQ(symlink(file.c_str(), (dir / "link.jpg").c_str()), 0);
  EXPECT_EQ(file_stamp(dir / "link.jpg"), (FileStamp{1600000000, 5}));
  EXPECT_EQ(file_stamp(dir / "missing.jpg"), std::nullopt);
  // Before 1970 there is no stamp.
  struct timeval old[2] = {{-10, 0}, {-10, 0}};
  ASSERT_EQ(utimes(file.c_str(), old), 0);
  EXPECT_EQ(file_stamp(file), std::nullopt);
}

}  // namespace
}  // namespace vallix

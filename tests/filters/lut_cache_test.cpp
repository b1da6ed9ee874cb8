// LUT loading through the process-wide cache.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

#include "filters/lut_cache.h"
#include "support/temp_dir.h"

namespace vallix {
namespace {

using namespace vallix::testing;

// All eight rows are the same, so any entry tells which version of the file was parsed. Values
// such as 0.25 and 0.75 are exact in binary and can be compared with ==.
std::string cube(float red) {
  std::string row = std::to_string(red) + " 0 0\n";
  std::string text = "LUT_3D_SIZE 2\n";
  for (int i = 0; i < 8; ++i) text += row;
  return text;
}

TEST(LutCache, HitsShareTheParsedLutAndChangesAreSeen) {
  TempDir dir;
  const std::string path = dir.write("a.cube", cube(0.25f));
  auto first = lut::load(dir.path(), "lut:a.cube");
  ASSERT_TRUE(first) << first.error();
  auto second = lut::load(dir.path(), "lut:a.cube");
  ASSERT_TRUE(second);
  EXPECT_EQ(first->lut.get(), second->lut.get());  // no second read or parse
  EXPECT_EQ(first->digest.size(), 12u);
  EXPECT_EQ(first->digest, second->digest);

  // Rewritten with other content and a later modification time.
  dir.write("a.cube", cube(0.75f));
  // Both versions have the same length, and two writes in quick succession could get the same time
  // stamp. Setting the time makes the change visible for certain.
  struct timespec later[2] = {{0, UTIME_OMIT}, {2000000000, 5}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
  auto third = lut::load(dir.path(), "lut:a.cube");
  ASSERT_TRUE(third);
  // The first LUT is still held here, so the new one cannot have been given its address by chance.
  EXPECT_NE(third->lut.get(), first->lut.get());
  EXPECT_NE(third->digest, first->digest);
  EXPECT_EQ(third->lut->three_d->entries[0][0], 0.75f);
  const auto cached = lut::lut_cache_paths();
  // The new version takes the place of the old one: a path has one entry in the cache, not one per
  // version.
  EXPECT_EQ(std::count(cached.begin(), cached.end(), path), 1);
  EXPECT_EQ(first->lut->three_d->entries[0][0], 0.25f);  // an old reference stays valid

  // Same bytes under another name: same digest.
  dir.write("b.cube", cube(0.75f));
  EXPECT_EQ(lut::load(dir.path(), "lut:b.cube")->digest, third->digest);

  // Removed: the load fails instead of answering from the cache.
  std::filesystem::remove(path);
  EXPECT_EQ(lut::load(dir.path(), "lut:a.cube").error(), "No such file or directory (os error 2)");
}

TEST(LutCache, KeepsTheLastEightFirstInFirstOut) {
  TempDir dir;
  std::vector<std::string> paths;
  for (int i = 0; i < 9; ++i) {
    paths.push_back(dir.write("l" + std::to_string(i) + ".cube", cube(i / 10.0f)));
    ASSERT_TRUE(lut::load(dir.path(), "lut:l" + std::to_string(i) + ".cube"));
    if (i == 0) {
      ASSERT_TRUE(lut::load(dir.path(), "lut:l0.cube"));  // a hit does not move it
    }
  }
  // Nine loads, eight places: l0 came first and is dropped although it was asked for twice, which
  // leaves l1 to l8.
  EXPECT_EQ(lut::lut_cache_paths(), std::vector<std::string>(paths.begin() + 1, paths.end()));
  ASSERT_TRUE(lut::load(dir.path(), "lut:l0.cube"));
  auto expected = std::vector<std::string>(paths.begin() + 2, paths.end());
  // Loading l0 again pushes out l1 and puts l0 at the end, which gives l2 to l8 and then l0.
  expected.push_back(paths[0]);
  EXPECT_EQ(lut::lut_cache_paths(), expected);
}

TEST(LutCache, Refusals) {
  TempDir dir;
  EXPECT_EQ(lut::load(dir.path(), "lut:../a.cube").error(), "not a LUT");
  EXPECT_EQ(lut::load(dir.path(), "a.cube").error(), "not a LUT");
  dir.write("bad.cube", "LUT_3D_SIZE 2\n");
  EXPECT_EQ(lut::load(dir.path(), "lut:bad.cube").error(), "expected 8 table lines, found 0");
  // The byte 0xFF occurs nowhere in UTF-8, so the file is refused as text before any line is
  // parsed.
  dir.write("latin.cube", "\xFF");
  EXPECT_EQ(lut::load(dir.path(), "lut:latin.cube").error(), "not a text file");
}

}  // namespace
}  // namespace vallix

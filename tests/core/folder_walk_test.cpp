#include "core/folder_walk.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vallix {
namespace {

size_t open_descriptors() {
  size_t n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

TEST(FolderWalk, ReportsOwnTypesAndEntersOnlyWhenAsked) {
  testing::TempDir dir;
  dir.write("keep/k.txt", "x");
  dir.write("skip/s.txt", "x");
  dir.write("file.txt", "x");
  ASSERT_EQ(symlink("keep", (dir / "dirlink").c_str()), 0);
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);

  std::map<std::string, std::pair<FolderEntryType, size_t>> seen;
  walk_folder(dir.path(), [&](const FolderEntry& e) {
    seen[e.depth == 0 ? "." : std::string(e.path.substr(dir.path().size() + 1))] = {e.type, e.depth};
    return e.name != "skip";
  });
  using T = FolderEntryType;
  const std::map<std::string, std::pair<FolderEntryType, size_t>> expected = {
      {".", {T::directory, 0}},       {"keep", {T::directory, 1}},   {"keep/k.txt", {T::regular_file, 2}},
      {"skip", {T::directory, 1}},    {"file.txt", {T::regular_file, 1}}, {"dirlink", {T::symlink, 1}},
      {"pipe", {T::other, 1}},
  };
  EXPECT_EQ(seen, expected);

  // Declining the root visits nothing below it.
  size_t visits = 0;
  walk_folder(dir.path(), [&](const FolderEntry&) { return ++visits, false; });
  EXPECT_EQ(visits, 1u);
}

// Deeper than the walker keeps folder handles open: every level has a file
// and a side folder listed around the way down, so the read-ahead of closed
// folders must keep both the entries and the depth-first order.
TEST(FolderWalk, DeepTreeKeepsOrderWithBoundedHandles) {
  testing::TempDir dir;
  const int depth = 80;
  std::string level;  // relative to dir, ending with "/"
  for (int i = 0; i < depth; ++i) {
    dir.write(level + "a" + std::to_string(i) + ".txt", "x");
    dir.write(level + "side/z" + std::to_string(i) + ".txt", "x");
    dir.write(level + "zz" + std::to_string(i) + ".txt", "x");
    level += "d/";
  }

  const size_t before = open_descriptors();
  size_t most = 0;
  std::vector<std::string> files;
  walk_folder(dir.path(), [&](const FolderEntry& e) {
    most = std::max(most, open_descriptors());
    if (e.type == FolderEntryType::regular_file) files.emplace_back(e.path);
    return true;
  });
  EXPECT_EQ(files.size(), 3u * depth);
  EXPECT_LE(most, before + 40) << "folder handles are not bounded";
  EXPECT_EQ(open_descriptors(), before) << "folder handles leaked";

  // Depth first: everything below each folder "d" forms one unbroken run.
  std::string folder = dir.path();
  for (int i = 0; i < depth; ++i) {
    folder += "/d";
    std::vector<size_t> at;
    for (size_t k = 0; k < files.size(); ++k)
      if (files[k].starts_with(folder + "/")) at.push_back(k);
    if (i + 1 < depth) {
      ASSERT_EQ(at.size(), 3u * (depth - i - 1)) << folder;
      EXPECT_EQ(at.back() - at.front() + 1, at.size()) << folder;
    }
  }
}

}  // namespace
}  // namespace vallix

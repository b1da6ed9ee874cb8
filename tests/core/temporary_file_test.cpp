// Replacing a file through a temporary one: what the new file takes over
// from the file it replaces.
#include "core/temporary_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace vallix {
namespace {

using testing::TempDir;

std::span<const uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

struct stat stat_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st;
}

TEST(ReplacingAFile, KeepsTheOwnerAndModeOfTheFileItReplaces) {
  TempDir dir;
  const std::string target = dir.write("private.txt", "old");
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  // Only root may hand a file to another user.
  const bool root = geteuid() == 0;
  if (root) ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
  ASSERT_TRUE(write_file_replacing(dir.path(), target, bytes_of("new"), "t"));
  EXPECT_EQ(testing::read_file(target), "new");
  const struct stat replaced = stat_of(target);
  EXPECT_EQ(replaced.st_mode & 0777, 0640u);
  if (root) EXPECT_EQ(replaced.st_uid, 65534u);
  if (root) EXPECT_EQ(replaced.st_gid, 65534u);

  // A new file gets the usual bits.
  const mode_t mask = umask(022);
  umask(mask);
  ASSERT_TRUE(write_file_replacing(dir.path(), dir / "new.txt", bytes_of("x"), "t"));
  EXPECT_EQ(stat_of(dir / "new.txt").st_mode & 0777, 0666u & ~mask);
}

}  // namespace
}  // namespace vallix

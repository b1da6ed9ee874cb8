/*
 * Checks how a copy is named and written beside its photo. The label is cleaned, joined to the
 * photo's stem in brackets, and numbered from 2 upwards while the name is taken, so no existing
 * file is replaced. The tests cover the label and stem rules first, then whole saves, and last the
 * errors, including a disk too small for the copy.
 */
#include "trash/save_copy_next_to.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "core/os_error.h"
#include "support/temp_dir.h"

namespace vallix {
namespace {

using testing::read_file;
using testing::TempDir;

// The view does not own the bytes. A literal passed here becomes a temporary string that lives to
// the end of the full expression, long enough for the save call around it.
std::span<const uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(CopyNaming, Labels) {
  struct {
    const char* given;
    const char* used;
  } cases[] = {
      {"no EXIF", "no EXIF"},
      {"   ", "filter"},
      {"/\\:*?\"<>|", "filter"},
      {"a/b", "a b"},
      {"\t tab\x01"
       "and\x7f"
       " more \n",
       "tab and  more"},
      {"\xC2\x85"
       "x"
       "\xC2\x9F"
       "y\xE3\x80\x80",
       "x y"},  // U+0085 trimmed, U+009F replaced, U+3000 trimmed
      {"\xC2\xA0\xE2\x80\xAF"
       "Vivid \xC3\xA9t\xC3\xA9\xE2\x80\x8A",
       "Vivid \xC3\xA9t\xC3\xA9"},
      {"\xE2\x80\x8B"
       "zw",
       "\xE2\x80\x8B"
       "zw"},  // U+200B is no white space
  };
  // Forbidden and control characters become spaces, then both ends are trimmed. Runs are not
  // joined: 0x7f and the space after it give the two spaces in "and  more". A label left empty
  // becomes "filter".
  for (const auto& c : cases) EXPECT_EQ(copy_label(c.given), c.used) << c.given;
}

TEST(CopyNaming, Stems) {
  EXPECT_EQ(copy_stem("/p/x.jpg"), "x");
  EXPECT_EQ(copy_stem("/p/noext"), "noext");
  // A leading dot starts a hidden name and no extension, so the name stays whole. A name that is
  // ".." or not valid UTF-8 falls back to "photo".
  EXPECT_EQ(copy_stem("/p/.hidden"), ".hidden");
  EXPECT_EQ(copy_stem("/p/a.b.c.jpg"), "a.b.c");
  EXPECT_EQ(copy_stem("/p/.."), "photo");
  EXPECT_EQ(copy_stem("/p/\xff.jpg"), "photo");
}

TEST(CopyNaming, CountsUpAndNeverReplaces) {
  TempDir dir;
  const std::string photo = dir.write("x.jpg", "photo");
  dir.write("x (no EXIF).jpg", "an older copy");
  ASSERT_EQ(symlink("/nowhere", (dir / "x (no EXIF) 2.jpg").c_str()), 0);  // a dangling link counts as taken
  auto third = save_copy_next_to(photo, "no EXIF", "jpg", bytes_of("new"));
  ASSERT_TRUE(third) << third.error();
  EXPECT_EQ(*third, dir / "x (no EXIF) 3.jpg");
  EXPECT_EQ(read_file(*third), "new");
  EXPECT_EQ(read_file(dir / "x (no EXIF).jpg"), "an older copy");

  // The plain name, once free again, is taken first.
  std::filesystem::remove(dir / "x (no EXIF).jpg");
  // The label is trimmed before the name is built, so " no EXIF " leads to the same file name.
  EXPECT_EQ(*save_copy_next_to(photo, " no EXIF ", "jpg", bytes_of("n")), dir / "x (no EXIF).jpg");
}

TEST(CopyNaming, Failures) {
  TempDir dir;
  // Neither "/" nor an empty path has a parent folder to save into.
  EXPECT_EQ(save_copy_next_to("/", "l", "jpg", bytes_of("b")).error(), "no folder");
  EXPECT_EQ(save_copy_next_to("", "l", "jpg", bytes_of("b")).error(), "no folder");
  EXPECT_EQ(save_copy_next_to(dir / "gone/x.jpg", "l", "jpg", bytes_of("b")).error(), os_error_text(ENOENT));
  // A label of 300 characters passes the file name limit of 255 bytes, and that error is reported
  // at once instead of trying further numbers.
  EXPECT_EQ(save_copy_next_to(dir / "x.jpg", std::string(300, 'l'), "jpg", bytes_of("b")).error(),
            os_error_text(ENAMETOOLONG));

  dir.write("full/x (f).png", "");
  // The plain name and the numbers 2 to 999 make 999 files, every name that may be tried. The
  // count below shows that the failed save added none.
  for (int n = 2; n <= 999; ++n) dir.write("full/x (f) " + std::to_string(n) + ".png", "");
  EXPECT_EQ(save_copy_next_to(dir / "full/x.jpg", "f", "png", bytes_of("b")).error(), "no free file name");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "full"), {}), 999);
}

// A disk that fills up while the copy is written: the copy's own partial
// file is removed. The full disk is a 16 KiB file system of a private mount
// namespace, which needs root.
TEST(CopyNaming, AFullDiskLeavesNoPartialCopy) {
  if (geteuid() != 0) GTEST_SKIP() << "a private mount needs root";
  TempDir dir;
  const pid_t child = fork();
  if (child == 0) {
    // The child gets its own mount namespace, and marking the whole tree private keeps the small
    // tmpfs from spreading to the rest of the system. The mount goes away with the child.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=16k") != 0)
      _exit(2);
    const std::string big(256 << 10, 'b');
    auto saved = save_copy_next_to(dir / "x.jpg", "l", "jpg", bytes_of(big));
    const bool clean = std::filesystem::is_empty(dir.path());
    // The child reports 0 for the expected failure, 1 for any other result and 2 for no mount.
    // _exit skips destructors, so the child does not remove the folder that the parent still owns.
    _exit(!saved && saved.error() == os_error_text(ENOSPC) && clean ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2) GTEST_SKIP() << "no private mount here";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace vallix

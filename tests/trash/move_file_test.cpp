/*
 * Checks how one file is moved, within a file system and between two. The tests lay out real
 * files, call move_file and then look at both ends: the inode, mode, times and bytes at the
 * destination, and whether the source is gone or untouched. Moves that cannot be done must leave
 * the source as it was and nothing new at the destination. The full disk is played by strace,
 * which makes write calls fail in a child process.
 */
#include "trash/move_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "core/os_error.h"
#include "support/temp_dir.h"
#include "trash_fixture.h"

namespace vallix {
namespace {

using testing::exists_no_follow;
using testing::OtherFileSystemDir;
using testing::read_file;
using testing::TempDir;

TEST(MoveFile, NeverReplacesAnythingAtTheDestination) {
  TempDir dir;
  const std::string source = dir.write("a.jpg", "photo");
  dir.write("file.jpg", "other");
  std::filesystem::create_directory(dir / "folder");
  // A dangling link looks absent to a check that follows links, yet its name is taken.
  ASSERT_EQ(symlink("/nowhere/at/all", (dir / "dangling").c_str()), 0);
  for (const char* taken : {"file.jpg", "folder", "dangling"}) {
    const MoveOutcome moved = move_file(source, dir / taken);
    EXPECT_EQ(moved.kind, MoveErrorKind::already_exists) << taken;
    EXPECT_EQ(moved.text, "a file with this name is already there") << taken;
  }
  // The same source serves all three attempts, so it must have outlived every refusal.
  EXPECT_EQ(read_file(source), "photo");
  EXPECT_EQ(read_file(dir / "file.jpg"), "other");
}

TEST(MoveFile, MissingSourceAndNulBytes) {
  TempDir dir;
  const MoveOutcome moved = move_file(dir / "missing.jpg", dir / "b.jpg");
  EXPECT_EQ(moved.text, os_error_text(ENOENT));
  EXPECT_FALSE(exists_no_follow(dir / "b.jpg"));
  // The length is given because a string built from a plain literal would end at the zero byte and
  // lose the case under test.
  EXPECT_EQ(move_file(std::string("/a\0b", 4), dir / "c").text, "file name contained an unexpected NUL byte");
}

TEST(MoveFile, OnOneFileSystemARename) {
  TempDir dir;
  const std::string source = dir.write("a.jpg", "photo");
  struct stat before {};
  ASSERT_EQ(stat(source.c_str(), &before), 0);
  ASSERT_TRUE(move_file(source, dir / "b.jpg"));
  struct stat after {};
  ASSERT_EQ(stat((dir / "b.jpg").c_str(), &after), 0);
  // An unchanged inode number proves that the file was renamed and its bytes were not copied.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_FALSE(exists_no_follow(source));
}

TEST(MoveFile, AcrossFileSystemsCopiesKeepingModeAndTimeThenRemovesTheSource) {
  OtherFileSystemDir shm;
  ASSERT_FALSE(shm.path.empty());
  TempDir dir;
  const std::string content(3 << 20, 'p');  // several read and write rounds
  const std::string source = dir.write("a.jpg", content);
  ASSERT_EQ(chmod(source.c_str(), 0640), 0);
  // The first entry is the access time, the second the modification time. The odd nanoseconds show
  // whether the copy keeps more than whole seconds.
  const timespec times[2] = {{1000, 0}, {1234567890, 123456789}};
  ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), times, 0), 0);

  const std::string destination = shm.path + "/a.jpg";
  ASSERT_TRUE(move_file(source, destination));
  EXPECT_FALSE(exists_no_follow(source));
  EXPECT_EQ(read_file(destination), content);
  struct stat st {};
  ASSERT_EQ(stat(destination.c_str(), &st), 0);
  // The mask drops the file type bits, leaving the permission bits set by chmod above.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_mtim.tv_sec, 1234567890);
  EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
  // Nothing but the photo in the destination folder: no temporary left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shm.path), {}), 1);

  // And back; a link to a regular file arrives as the file itself.
  ASSERT_TRUE(move_file(destination, dir / "back.jpg"));
  EXPECT_EQ(read_file(dir / "back.jpg"), content);
  ASSERT_EQ(symlink((dir / "back.jpg").c_str(), (dir / "link.jpg").c_str()), 0);
  // Moving the link reads through it: the bytes arrive as a regular file, the link is removed, and
  // the file it pointed to stays where it was.
  ASSERT_TRUE(move_file(dir / "link.jpg", shm.path + "/linked.jpg"));
  ASSERT_EQ(lstat((shm.path + "/linked.jpg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_FALSE(exists_no_follow(dir / "link.jpg"));
  EXPECT_EQ(read_file(dir / "back.jpg"), content);
}

TEST(MoveFile, AcrossFileSystemsRefusesWhatIsNoRegularFile) {
  OtherFileSystemDir shm;
  TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  // A folder cannot travel by the copy road, so the move is refused before anything is made at the
  // destination.
  const MoveOutcome moved = move_file(dir / "folder", shm.path + "/folder");
  EXPECT_EQ(moved.kind, MoveErrorKind::not_regular);
  EXPECT_EQ(moved.text, "the source path is neither a regular file nor a symlink to a regular file");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
  EXPECT_FALSE(exists_no_follow(shm.path + "/folder"));
}

// A disk that fills up half-way through a copy between file systems (write
// fails with ENOSPC from its second call on, injected by strace into a child
// that only moves the file) leaves the source whole and no partial file.
TEST(MoveFile, FullDiskDuringACopyLeavesTheSourceAndNoPartialFile) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  OtherFileSystemDir shm;
  TempDir dir;
  // The content must need more than one write, since the first is let through and the failure
  // starts at the second.
  const std::string content(3 << 20, 'q');
  const std::string source = dir.write("a.jpg", content);
  const std::string destination = shm.path + "/a.jpg";
  // -f follows child processes, and when=2+ fails the second write and all later ones. In its
  // "move" form the child opens no step log, so no log lines use up the first write.
  const std::string command =
      std::string("/usr/bin/strace -f -qq -o /dev/null -e trace=write -e inject=write:error=ENOSPC:when=2+ ") +
      VALLIX_TRASH_FAULT_CHILD + " move " + source + " " + destination;
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  // Exit code 1 with the source whole and no destination is taken to mean that strace could not
  // trace. A child that met the full disk exits with 3.
  if (WEXITSTATUS(status) == 1 && !exists_no_follow(destination) && read_file(source) == content)
    GTEST_SKIP() << "strace cannot trace here";
  EXPECT_EQ(WEXITSTATUS(status), 3);  // failed with the full disk's text
  EXPECT_EQ(read_file(source), content);
  // The folder must be completely empty, which also rules out a partial file under a temporary
  // name.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shm.path), {}), 0);
}

}  // namespace
}  // namespace vallix

/*
 * Checks the SHA-256 digest of a file against the sha256sum tool, against fixed digests, and on
 * paths that give an error. Each test writes its inputs into its own TempDir and checks that the
 * Expected result is ok before it reads the digest. The signal test reads from a FIFO fed by a
 * second thread; it changes signal handling for the whole process, so it has to put the previous
 * handlers back once that thread is done.
 */
#include "analysis/file_digest.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <chrono>
#include <cstdio>
#include <thread>

#include "reference_runner.h"
#include "support/temp_dir.h"

namespace vallix {
namespace {

constexpr size_t kMiB = 1 << 20;

// What sha256sum prints for the file.
std::string sha256sum(const std::string& path) {
  FILE* pipe = popen(("sha256sum '" + path + "'").c_str(), "r");
  char digest[65] = {};
  // Only the 64 hex digits are read, not the file name after them; with no output the result is an
  // empty string.
  const size_t n = fread(digest, 1, 64, pipe);
  pclose(pipe);
  return std::string(digest, n);
}

TEST(FileSha256, EqualsSha256sumAcrossPieceBoundaries) {
  testing::TempDir dir;
  for (size_t size : {size_t{0}, size_t{1}, kMiB - 1, kMiB, kMiB + 1, 3 * kMiB}) {
    std::string bytes(size, '\0');
    // Each drawn value supplies eight bytes, lowest first: byte 10 is bits 16 to 23 of value 1.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(testing::splitmix_value(7, i / 8) >> (i % 8 * 8));
    const std::string path = dir.write("file" + std::to_string(size), bytes);
    const Expected<std::string> digest = file_sha256(path);
    ASSERT_TRUE(digest.ok()) << digest.error();
    EXPECT_EQ(*digest, sha256sum(path)) << size << " bytes";
    EXPECT_EQ(digest->size(), 64u);
  }
  EXPECT_EQ(*file_sha256(dir.write("empty", "")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(FileSha256, ReportsTheOperatingSystemsError) {
  testing::TempDir dir;
  const Expected<std::string> missing = file_sha256(dir / "missing.jpg");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
  const Expected<std::string> folder = file_sha256(dir.path());
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error(), "Is a directory (os error 21)");
  EXPECT_FALSE(file_sha256(std::string("a\0b", 3)).ok());
}

// An empty handler is needed: by default SIGUSR1 ends the process, and an ignored signal would not
// interrupt a read.
void ignore_signal(int) {}

TEST(FileSha256, RetriesAReadInterruptedByASignal) {
  // A pipe read blocks until the writer goes on; a signal without SA_RESTART
  // interrupts it with EINTR, which must not end the digest.
  struct sigaction action = {};
  action.sa_handler = ignore_signal;
  struct sigaction previous;
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
  testing::TempDir dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  // Should the digest give up early, the writer's second write must fail
  // rather than end the test program.
  struct sigaction ignore_pipe = {};
  ignore_pipe.sa_handler = SIG_IGN;
  struct sigaction previous_pipe;
  sigaction(SIGPIPE, &ignore_pipe, &previous_pipe);

  const pthread_t reader = pthread_self();
  std::thread writer([&] {
    // Opening for writing blocks until the FIFO has a reader, so no signal is sent before that.
    const int fd = open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    (void)!write(fd, "abc", 3);
    for (int i = 0; i < 5; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      pthread_kill(reader, SIGUSR1);
    }
    (void)!write(fd, "def", 3);
    close(fd);
  });
  const Expected<std::string> digest = file_sha256(fifo);
  // Join before restoring the handlers, or a late SIGUSR1 would end the process.
  writer.join();
  sigaction(SIGUSR1, &previous, nullptr);
  sigaction(SIGPIPE, &previous_pipe, nullptr);
  ASSERT_TRUE(digest.ok()) << digest.error();
  EXPECT_EQ(*digest, "bef57ec7f53a6d40beb640a780a639c83bc29ac8a9816f1fc6c5c6dcd93c4721");  // "abcdef"
}

}  // namespace
}  // namespace vallix

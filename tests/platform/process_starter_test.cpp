// Sending photos to another program, with the real process start.
#include "platform/process_starter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "core/os_error.h"
#include "support/env_override.h"
#include "support/temp_dir.h"
#include "trash/share_to_app.h"

namespace vallix {
namespace {

using testing::TempDir;

// Waits for the file to appear (the editor writes it whole, by a rename).
std::string wait_for(const std::string& path) {
  for (int i = 0; i < 6000 && !std::filesystem::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return testing::read_file(path);
}

bool process_gone(pid_t pid) {
  for (int i = 0; i < 6000; ++i) {
    if (!std::filesystem::exists("/proc/" + std::to_string(pid))) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(ShareToApp, StartsTheProgramWithEachPathAsOneArgumentAndOnlyTheStandardDescriptors) {
  TempDir dir;
  const std::string log = dir / "editor.log";
  testing::EnvOverride env("FAKE_EDITOR_LOG", log);
  const std::string a = dir.write("with space.jpg", "a");
  const std::string b = dir.write("quote \"it\" 'x' $HOME;.png", "b");
  // Descriptors the application holds open, not marked close-on-exec: the
  // program must not get them.
  const int leaked = open(a.c_str(), O_RDONLY);
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);

  SpawnProcessStarter starter;
  auto started = share_to_app(starter, VALLIX_FAKE_EDITOR, {a, b});
  close(leaked);
  close(pipe_fds[0]);
  close(pipe_fds[1]);
  ASSERT_TRUE(started) << started.error();
  const std::string recorded = wait_for(log);
  const pid_t pid = std::stoi(recorded.substr(4));
  EXPECT_EQ(recorded.substr(recorded.find('\n') + 1), "arg " + a + "\narg " + b + "\nfd 0\nfd 1\nfd 2\n");
  // Finished children are reaped, not left as zombies.
  EXPECT_TRUE(process_gone(pid));
}

TEST(ShareToApp, ProgramsThatCannotBeStarted) {
  TempDir dir;
  const std::string photo = dir.write("a.jpg", "a");
  const std::string entry = dir.write("editor.desktop", "[Desktop Entry]\nExec=editor %F\n");
  SpawnProcessStarter starter;
  struct {
    std::string program;
    std::string error;
  } cases[] = {
      {dir.path(), os_error_text(EACCES)},
      {entry, os_error_text(EACCES)},
      {dir / "missing", os_error_text(ENOENT)},
      {"no-such-program-anywhere", os_error_text(ENOENT)},
      {"relative/editor", "relative/editor: the program path is not absolute"},
  };
  for (const auto& c : cases) {
    auto started = share_to_app(starter, c.program, {photo});
    ASSERT_FALSE(started) << c.program;
    EXPECT_EQ(started.error(), c.error) << c.program;
  }
  // A bare name is found along PATH.
  EXPECT_TRUE(share_to_app(starter, "true", {photo}));
}

TEST(ShareToApp, PathsMustBeAbsoluteExistingFiles) {
  TempDir dir;
  SpawnProcessStarter starter;
  EXPECT_EQ(share_to_app(starter, "true", {"-rf"}).error(), "-rf: not an absolute path");
  EXPECT_EQ(share_to_app(starter, "true", {dir / "gone.jpg"}).error(), dir / "gone.jpg: " + os_error_text(ENOENT));
  // Nothing to send: nothing is started, whatever the program.
  EXPECT_TRUE(share_to_app(starter, dir / "not a program", {}));
}

}  // namespace
}  // namespace vallix

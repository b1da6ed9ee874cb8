// Killing the trash at every step of its file work. A child process trashes
// five photos, puts them back, trashes two again and empties the trash; it
// is killed with SIGKILL at its first step point, then (from fresh photos)
// at its second, and so on until it runs to the end. After each kill every
// photo must be at its place or in the trash under a manifest that names it
// (the two emptied ones may be gone once emptying began), and a restart
// followed by an undo of every listed batch must succeed for each batch and
// bring each photo back byte for byte, with nothing left in the trash and
// nothing else in the photos' folder.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "trash/manifest.h"
#include "trash/trash_listing.h"
#include "trash/undo_trash.h"
#include "trash_fixture.h"

namespace vallix {
namespace {

using testing::OtherFileSystemDir;
using testing::sha_of;
using testing::TempDir;

struct Run {
  bool killed = false;
  int exit_code = -1;
  std::string log;
};

Run run_child(const std::vector<std::string>& photos, const std::string& data, long kill_at,
              const std::string& log_path) {
  std::filesystem::remove(log_path);
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("VALLIX_KILL_AT", std::to_string(kill_at).c_str(), 1);
    setenv("VALLIX_STEP_LOG", log_path.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(VALLIX_TRASH_FAULT_CHILD)};
    for (const std::string& p : photos) argv.push_back(const_cast<char*>(p.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Run run;
  run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.log = testing::read_file(log_path);
  return run;
}

// For each original path, the stored files that a manifest in the trash names.
std::map<std::string, std::vector<std::string>> trashed_copies(const std::string& trash) {
  std::map<std::string, std::vector<std::string>> copies;
  std::error_code ec;
  for (const auto& batch : std::filesystem::directory_iterator(trash, ec)) {
    auto entries = read_manifest(batch.path().string());
    if (!entries) continue;
    for (const ManifestEntry& e : *entries) {
      const std::string stored = batch.path().string() + "/" + e.stored;
      if (std::filesystem::exists(stored)) copies[e.original].push_back(stored);
    }
  }
  return copies;
}

void kill_at_every_step(const std::string& data_root) {
  TempDir work;
  const std::string data = data_root.empty() ? work / "data" : data_root;
  const std::string trash = data + "/com.vallix.app/trash";
  std::vector<std::string> photos;
  std::map<std::string, std::string> content;
  for (int i = 0; i < 5; ++i) {
    const std::string name = "photos/IMG_" + std::to_string(i) + ".jpg";
    // One photo of several MiB, so the copy road reads and writes in rounds.
    content[work / name] = std::string(i == 1 ? (3 << 20) : 1000 + i, static_cast<char>('a' + i));
    photos.push_back(work / name);
  }
  std::map<std::string, std::string> sha;

  long step = 1;
  for (;; ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    std::filesystem::remove_all(work / "photos");
    std::filesystem::remove_all(trash);
    for (const auto& [path, bytes] : content) {
      work.write(path.substr(work.path().size() + 1), bytes);
      sha[path] = sha_of(path);
    }
    const Run run = run_child(photos, data, step, work / "steps.log");
    if (!run.killed) {
      ASSERT_EQ(run.exit_code, 0) << run.log;
      for (size_t i = 0; i < photos.size(); ++i) EXPECT_EQ(std::filesystem::exists(photos[i]), i >= 2) << photos[i];
      break;
    }
    const bool emptying = run.log.find("phase empty") != std::string::npos;
    const auto copies = trashed_copies(trash);
    for (size_t i = 0; i < photos.size(); ++i) {
      const std::string& p = photos[i];
      bool safe = std::filesystem::exists(p) && sha_of(p) == sha[p];
      if (auto it = copies.find(p); !safe && it != copies.end())
        for (const std::string& stored : it->second) safe = safe || sha_of(stored) == sha[p];
      if (!safe && i < 2 && emptying) continue;  // being deleted for good, as asked
      EXPECT_TRUE(safe) << p << " lost after:\n" << run.log;
    }

    // The restart: a new process state, every listed batch put back.
    SharedScanState fresh;
    testing::EnvOverride env("XDG_DATA_HOME", data);
    for (const TrashBatch& batch : list_trash_batches(trash)) {
      const auto undone = undo_trash(fresh, batch.batch_id);
      EXPECT_TRUE(undone) << batch.batch_id << ": " << (undone ? "" : undone.error()) << " after:\n" << run.log;
    }
    // Every batch went back whole: none is left to answer "not_restored" for ever.
    EXPECT_TRUE(list_trash_batches(trash).empty()) << "after:\n" << run.log;
    for (size_t i = 0; i < photos.size(); ++i) {
      const std::string& p = photos[i];
      if (i < 2 && emptying && !std::filesystem::exists(p)) continue;
      EXPECT_EQ(sha_of(p), sha[p]) << p << " not back after:\n" << run.log;
    }
    // And nothing half-copied is left beside them.
    for (const auto& entry : std::filesystem::directory_iterator(work / "photos"))
      EXPECT_TRUE(content.contains(entry.path().string())) << entry.path() << " left after:\n" << run.log;
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(step, 20);  // the child really passed through its step points
}

TEST(TrashFaultInjection, KilledAtEveryStepOnOneFileSystem) { kill_at_every_step(""); }

TEST(TrashFaultInjection, KilledAtEveryStepWithTheTrashOnAnotherFileSystem) {
  OtherFileSystemDir shm;
  ASSERT_FALSE(shm.path.empty());
  kill_at_every_step(shm.path);
}

}  // namespace
}  // namespace vallix

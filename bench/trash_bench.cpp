// The trash over many photos: trashing 10,000 photos into one batch and
// putting them back, on one file system (renames, one manifest write, no
// flush per file), and the throughput of a batch that must be copied to
// another file system, beside `cp` of the same files. Prints figures; checks
// nothing.
//
//   trash_bench [photos] [copied photos] [MiB per copied photo]
//   (defaults: 10000, 100, 4; the copies go to /dev/shm)
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "core/state.h"
#include "trash/trash_photos.h"
#include "trash/undo_trash.h"

namespace {

using Clock = std::chrono::steady_clock;

using vallix::bench::seconds_since;

std::string make_temp(const char* pattern) {
  std::string path = pattern;
  if (!mkdtemp(path.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return path;
}

// `count` files of `bytes` each in 100 folders, with a record each.
std::vector<std::string> make_photos(const std::string& root, size_t count, size_t bytes,
                                     vallix::SharedScanState& state) {
  const std::string content(bytes, 'p');
  std::vector<std::string> paths;
  auto locked = state.lock();
  for (size_t i = 0; i < count; ++i) {
    const std::string dir = root + "/" + std::to_string(i % 100);
    std::filesystem::create_directories(dir);
    paths.push_back(dir + "/IMG_" + std::to_string(i) + ".jpg");
    const int fd = open(paths.back().c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0 || write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
      std::perror("write");
      std::exit(1);
    }
    close(fd);
    vallix::Record record;
    record.photo.path = paths.back();
    record.photo.preview = paths.back();
    locked->records.push_back(std::move(record));
  }
  return paths;
}

void trash_and_undo(const char* title, const std::vector<std::string>& paths, vallix::SharedScanState& state,
                    double megabytes) {
  auto start = Clock::now();
  auto batch = vallix::trash_photos(state, paths);
  const double trash_s = seconds_since(start);
  if (!batch) {
    std::fprintf(stderr, "trash failed: %s\n", batch.error().c_str());
    std::exit(1);
  }
  start = Clock::now();
  auto undone = vallix::undo_trash(state, batch->batch_id);
  const double undo_s = seconds_since(start);
  if (!undone) {
    std::fprintf(stderr, "undo failed: %s\n", undone.error().c_str());
    std::exit(1);
  }
  std::printf("%s: %zu photos  trash %.3f s  undo %.3f s", title, paths.size(), trash_s, undo_s);
  if (megabytes > 0) std::printf("  (trash %.0f MB/s, undo %.0f MB/s)", megabytes / trash_s, megabytes / undo_s);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const size_t photos = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10000;
  const size_t copied = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 100;
  const size_t mib = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 4;

  const std::string disk = make_temp("/tmp/vallix-trash-bench-XXXXXX");
  {
    setenv("XDG_DATA_HOME", (disk + "/data").c_str(), 1);
    vallix::SharedScanState state;
    const auto paths = make_photos(disk + "/photos", photos, 4096, state);
    trash_and_undo("one file system", paths, state, 0);
  }

  const std::string shm = make_temp("/dev/shm/vallix-trash-bench-XXXXXX");
  {
    std::filesystem::remove_all(disk + "/photos");
    setenv("XDG_DATA_HOME", (shm + "/data").c_str(), 1);
    vallix::SharedScanState state;
    const auto paths = make_photos(disk + "/photos", copied, mib << 20, state);
    const double megabytes = static_cast<double>(copied * (mib << 20)) / 1e6;

    const std::string cp = "cp -r '" + disk + "/photos' '" + shm + "/cp-copy'";
    auto start = Clock::now();
    if (std::system(cp.c_str()) != 0) std::fprintf(stderr, "cp failed\n");
    const double cp_s = seconds_since(start);
    std::printf("cp to another file system: %zu files of %zu MiB  %.3f s  (%.0f MB/s)\n", copied, mib, cp_s,
                megabytes / cp_s);
    // The way back lands on the disk, where the trash flushes every copy
    // before it removes the original; cp flushes nothing, so it is timed
    // with and without a sync of its files.
    const std::string back = "cp -r '" + shm + "/cp-copy' '" + disk + "/cp-back'";
    start = Clock::now();
    if (std::system(back.c_str()) != 0) std::fprintf(stderr, "cp failed\n");
    const double back_s = seconds_since(start);
    const std::string sync = "sync -f '" + disk + "/cp-back'";
    if (std::system(sync.c_str()) != 0) std::fprintf(stderr, "sync failed\n");
    const double synced_s = seconds_since(start);
    std::printf("cp back to the disk: %.3f s (%.0f MB/s), with sync %.3f s (%.0f MB/s)\n", back_s, megabytes / back_s,
                synced_s, megabytes / synced_s);
    std::filesystem::remove_all(shm + "/cp-copy");
    std::filesystem::remove_all(disk + "/cp-back");
    trash_and_undo("another file system", paths, state, megabytes);
  }
  std::filesystem::remove_all(shm);
  std::filesystem::remove_all(disk);
  return 0;
}

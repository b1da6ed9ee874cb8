// Discovery over a generated collection: how long walk_roots takes for
// 100,000 photo files (the walk itself and the de-duplication), and how fast
// the name test runs. Prints figures; checks nothing.
//
//   walk_roots_bench [files] [folder]   (defaults: 100000, a fresh temporary folder)
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "decoding/photo_extensions.h"
#include "scan/walk_roots.h"

namespace {

using vallix::bench::seconds_since;

// Year/month/day folders of 100 files each, a quarter of them not photos.
void build_tree(const std::string& root, size_t files) {
  const char* kinds[] = {".jpg", ".CR3", ".heic", ".xmp"};
  // The outer loop has no step of its own: the inner loop advances i, so numbering runs on across
  // folders and the last folder may hold fewer than 100 files.
  for (size_t i = 0; i < files;) {
    const size_t folder = i / 100;
    // For i = 36100 the folder number is 361, which gives 2001/1/2: 361 / 360 = 1 year on, 361 /
    // 30 % 12 = 0 for the month and 361 % 30 = 1 for the day, the last two counted from 1.
    const std::string dir = root + "/" + std::to_string(2000 + folder / 360) + "/" +
                            std::to_string(folder / 30 % 12 + 1) + "/" + std::to_string(folder % 30 + 1);
    std::filesystem::create_directories(dir);
    for (size_t k = 0; k < 100 && i < files; ++k, ++i) {
      const std::string path = dir + "/IMG_" + std::to_string(i) + kinds[i % 4];
      // Nothing is written, so new files stay empty; without O_EXCL or O_TRUNC, a second run in
      // the same folder reuses the files already there.
      const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
      if (fd >= 0) close(fd);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const size_t files = argc > 1 ? std::stoul(argv[1]) : 100000;
  std::string root;
  bool remove = false;
  if (argc > 2) {
    root = argv[2];
  } else {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/vallix-walk-bench-XXXXXX";
    // mkdtemp replaces the X's in place, so the string holds the real folder name only after this
    // call.
    if (!mkdtemp(pattern.data())) return 1;
    root = pattern;
    // Only a folder made here is deleted at the end; one named on the command line keeps its tree.
    remove = true;
  }

  auto start = std::chrono::steady_clock::now();
  build_tree(root, files);
  std::printf("tree: %zu files in %.2f s\n", files, seconds_since(start));

  start = std::chrono::steady_clock::now();
  const std::vector<std::string> one = vallix::walk_filter(root);
  const double walk = seconds_since(start);
  start = std::chrono::steady_clock::now();
  const std::vector<std::string> kept = vallix::dedupe_paths(one);
  const double dedupe = seconds_since(start);
  std::printf("walk_filter: %zu photos in %.3f s (%.0f files/s)\n", one.size(), walk, files / walk);
  std::printf("dedupe_paths: %zu kept in %.3f s\n", kept.size(), dedupe);

  const std::vector<std::string> roots = {root, root};
  start = std::chrono::steady_clock::now();
  const size_t twice = vallix::walk_roots(roots).size();
  std::printf("walk_roots (same root twice): %zu photos in %.3f s\n", twice, seconds_since(start));

  start = std::chrono::steady_clock::now();
  // The count is printed below, so the calls have a result in use and the loop cannot be optimised
  // away.
  size_t supported = 0;
  const int rounds = 20;
  for (int r = 0; r < rounds; ++r)
    for (const auto& path : one) supported += vallix::is_supported_photo(path);
  const double names = seconds_since(start);
  // With 75,000 paths, 20 rounds make 1.5 million calls, so 0.03 s would print as 20 ns.
  std::printf("is_supported_photo: %.1f ns per path (%zu)\n", names * 1e9 / (rounds * one.size()), supported);

  if (remove) std::filesystem::remove_all(root);
  return 0;
}

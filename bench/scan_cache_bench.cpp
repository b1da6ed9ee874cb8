// The scan cache at collection size: how long saving 100,000 records takes
// (load, merge, write, rename), how long loading them takes, how large the
// file is, and what one add_to_scan save costs over a full cache (it rewrites
// the whole file). Prints figures; checks nothing.
//
//   scan_cache_bench [records]   (default: 100000)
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
#include "scan/scan_cache.h"

namespace {

using vallix::bench::seconds_since;

// A record as a scan of a typical camera photo leaves it.
vallix::Record typical_record(const std::string& path, const std::string& previews, size_t i) {
  // Apart from the path and name, only size, time, blur, latitude and the hashes vary with i; the
  // rest is the same in every record, so the bytes per record stay nearly even.
  vallix::Record r;
  vallix::Photo& p = r.photo;
  p.path = path;
  p.name = path.substr(path.rfind('/') + 1);
  p.size = 4'000'000 + i;
  p.width = 6000;
  p.height = 4000;
  // Photos are 37 seconds apart: record 0 gets 1,600,000,000 and record 100 gets 1,600,003,700.
  p.taken = 1'600'000'000 + static_cast<int64_t>(i) * 37;
  p.blur = 123.456789 + static_cast<double>(i);
  // Every record shares these two names, and no file is created under them; they just give the
  // paths a realistic length.
  p.preview = previews + "/" + std::string(64, 'a') + ".jpg";
  p.thumb = previews + "/" + std::string(64, 'b') + ".jpg";
  p.measurements.focus = 0.8123456789;
  p.measurements.soft_share = 0.125f;
  p.measurements.faces = 2;
  p.measurements.faces_closed = 0;
  p.measurements.closed_eyes = 0.03125f;
  p.measurements.underexposed = 0.1f;
  p.measurements.overexposed = 0.02f;
  p.lat = 48.8566 + static_cast<double>(i) * 1e-6;
  p.lon = 2.3522;
  p.format = "JPG";
  p.device = "Camera Model X100";
  p.colour = vallix::Colour{212.5f, 0.42f};
  r.sha = std::string(64, 'c');
  // i is added to the low 64 bits before the halves are joined, so the high half stays constant
  // and each record gets its own hash.
  r.phash = (vallix::u128{0x0123456789abcdefULL} << 64) | (0xfedcba9876543210ULL + i);
  r.turned = std::array<vallix::u128, 3>{*r.phash + 1, *r.phash + 2, *r.phash + 3};
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t count = argc > 1 ? std::stoul(argv[1]) : 100000;
  char pattern[] = "/tmp/vallix-cache-bench-XXXXXX";
  // mkdtemp fills in the X characters in place, so the pattern must be a writable array and is
  // copied to root only afterwards.
  if (!mkdtemp(pattern)) return 1;
  const std::string root = pattern;
  // Has to come before scan_cache_path(), so that the cache lands in the scratch folder instead of
  // the user's own.
  setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
  const auto cache_path = vallix::scan_cache_path();
  if (!cache_path) return 1;

  std::vector<vallix::Record> records;
  std::vector<vallix::StampedRecord> items;
  records.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const std::string dir = root + "/photos/" + std::to_string(i / 1000);
    // Photos 0 to 999 go in folder 0, and photo 1000 opens folder 1. The folder must exist first,
    // as O_CREAT makes only the file.
    if (i % 1000 == 0) std::filesystem::create_directories(dir);
    const std::string path = dir + "/IMG_" + std::to_string(i) + ".JPG";
    // An empty file is enough: it gives file_stamp() a real path to look at.
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
    records.push_back(typical_record(path, root + "/cache/previews", i));
  }
  // Items point into records, so they are built once it has stopped growing, and it must outlive
  // the last save.
  for (const vallix::Record& r : records) items.push_back({&r, vallix::file_stamp(r.photo.path)});

  auto start = std::chrono::steady_clock::now();
  // The scratch folder is new, so this save has no earlier cache to merge.
  vallix::save_scan_cache(cache_path, items);
  const double save_all = seconds_since(start);

  struct stat st{};
  stat(cache_path->c_str(), &st);

  start = std::chrono::steady_clock::now();
  // The file was just written, so this mostly measures parsing from the page cache, not disk
  // reads.
  const vallix::ScanCache cache = vallix::load_scan_cache(cache_path);
  const double load_all = seconds_since(start);

  start = std::chrono::steady_clock::now();
  // Passes just the first record, unlike the first save, over a file that now holds the full set.
  vallix::save_scan_cache(cache_path, std::span(items.data(), 1));
  const double save_one = seconds_since(start);

  // The two counts side by side show whether every record came back.
  std::printf("records                      %zu (loaded back: %zu)\n", count, cache.files.size());
  std::printf("cache file                   %.1f MB (%.0f bytes per record)\n", st.st_size / 1e6,
              static_cast<double>(st.st_size) / static_cast<double>(count));
  std::printf("save all (load+merge+write)  %.3f s\n", save_all);
  std::printf("load all                     %.3f s\n", load_all);
  std::printf("save one over a full cache   %.3f s\n", save_one);
  std::filesystem::remove_all(root);
  return 0;
}

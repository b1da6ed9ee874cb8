// The scan from end to end over a folder of camera-like photos, against the
// physical floor of a cold scan: decoding the same files with djpeg at the
// same parallelism. Prints figures; checks nothing.
//
//   scan_bench <photo folder> [--models <resource folder>] [--warm-files N] [--keep-caches]
//
// Make the photos first with bench/make_scan_photos.py (500 photos of 12
// megapixels: `make_scan_photos.py /tmp/photos 500`). Figures:
//   - djpeg floor: every file decoded by djpeg, one process per file, as many
//     at once as there are processors (after one pass that warms the page cache);
//   - cold scan without models and with the face and eye models, each in a
//     fresh process with an empty cache folder, with its peak resident memory;
//   - warm rescan of the same photos;
//   - warm rescan of N small unchanged files (default 10,000), against a
//     plain walk of the same folder that stats every file, and the share of
//     it spent reading the scan cache file;
//   - the single-thread cost of each analysis pass on the first photo.
// Other work on the machine moves every figure: the load average is printed
// at the start and at the end.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "bench_scan.h"
#include "core/app_handle.h"
#include "core/folder_walk.h"
#include "core/memory_reuse.h"
#include "analysis/blur_score.h"
#include "analysis/difference_hash.h"
#include "analysis/dominant_colour.h"
#include "analysis/face_measurements.h"
#include "scan/analyse_file.h"
#include "decoding/decode_image.h"
#include "decoding/encode_jpeg.h"
#include "core/photo.h"
#include "scan/scan_cache.h"
#include "scan/scan_worker.h"
#include "scan/walk_roots.h"

extern char** environ;

using namespace vallix;
using Clock = std::chrono::steady_clock;

namespace {

using vallix::bench::seconds_since;

std::string load_average() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

class NoOpener : public Opener {
 public:
  Expected<void> open_url(const std::string&) override { return {}; }
  void show_item(const std::string&, Done done) override { done({}); }
};

// Decodes every file with djpeg, `parallel` processes at a time; wall seconds.
double djpeg_floor(const std::vector<std::string>& files, unsigned parallel) {
  const auto start = Clock::now();
  size_t next = 0;
  unsigned running = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  while (next < files.size() || running > 0) {
    while (running < parallel && next < files.size()) {
      const char* argv[] = {"djpeg", files[next].c_str(), nullptr};
      pid_t pid;
      if (posix_spawnp(&pid, "djpeg", &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
        std::fprintf(stderr, "cannot start djpeg (install libjpeg-turbo-progs)\n");
        std::exit(1);
      }
      ++next;
      ++running;
    }
    int status;
    if (wait(&status) > 0) --running;
  }
  posix_spawn_file_actions_destroy(&actions);
  return seconds_since(start);
}

struct ChildFigures {
  double seconds[4] = {0, 0, 0, 0};
  long peak_kib = 0;
  uint64_t analysed = 0;
  uint64_t files = 0;
  uint64_t colourless = 0;
};

// Runs `work` in a fresh process (its own memory peak, its own thread pools)
// with XDG_CACHE_HOME set to `cache_home`.
ChildFigures in_child(const std::string& cache_home, const std::function<void(ChildFigures&)>& work) {
  int fds[2];
  if (pipe(fds) != 0) std::exit(1);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    setenv("XDG_CACHE_HOME", cache_home.c_str(), 1);
    ChildFigures figures;
    work(figures);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    figures.peak_kib = usage.ru_maxrss;
    figures.analysed = analysed_file_count();
    std::fflush(stdout);
    if (write(fds[1], &figures, sizeof figures) != sizeof figures) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  ChildFigures figures;
  if (read(fds[0], &figures, sizeof figures) != sizeof figures) {
    std::fprintf(stderr, "a measurement failed\n");
    std::exit(1);
  }
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return figures;
}

// An application handle without desktop services, for one measurement.
struct BenchApp {
  explicit BenchApp(std::string resources) : app(AppServices{&opener, &events, std::move(resources)}) {}
  NoOpener opener;
  bench::NoEvents events;
  AppHandle app;
};

double timed_scan(AppHandle& app, const std::string& root, uint64_t* files = nullptr) {
  const auto start = Clock::now();
  auto count = scan_worker(app, std::vector<std::string>{root}, app.cancel.begin_scan());
  const double seconds = seconds_since(start);
  if (!count) {
    std::fprintf(stderr, "scan failed: %s\n", count.error().c_str());
    _exit(1);
  }
  if (files) *files = *count;
  return seconds;
}

// `count` small distinct JPEGs of distinct sizes in folders of 100, each
// with a clear dominant hue (a rescan decodes the thumbnail of a photo
// without one, see the line on the camera-like photos). Every file is the
// same picture with its number written into a few pixels, padded after the
// end of the JPEG data to 16 KiB plus its number: sizes never meet, so phase 1
// has nothing to digest, as in a collection without copies.
void make_small_photos(const std::string& root, size_t count) {
  Rgb8Image image{96, 64, std::vector<uint8_t>(96 * 64 * 3)};
  for (size_t p = 0; p < image.pixels.size(); p += 3) {
    const uint8_t shade = static_cast<uint8_t>((p / 3 * 37) % 64);
    image.pixels[p] = static_cast<uint8_t>(190 + shade / 2);
    image.pixels[p + 1] = static_cast<uint8_t>(90 + shade);
    image.pixels[p + 2] = static_cast<uint8_t>(20 + shade / 4);
  }
  for (size_t i = 0; i < count; ++i) {
    for (size_t k = 0; k < 4; ++k) image.pixels[k * 3] = static_cast<uint8_t>(i >> (8 * k));
    auto bytes = encode_jpeg(image, 80);
    bytes->resize(16384 + i, 0);  // the picture itself stays well under 16 KiB
    const std::string dir = root + "/f" + std::to_string(i / 100);
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/s" + std::to_string(i) + ".jpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
  }
}

// Single-thread cost of each analysis pass on one photo, in milliseconds:
// where the time of a cold scan goes.
void print_pass_costs(const std::string& path, const std::string& resources) {
  auto ms = [](const std::function<void()>& f) {
    const auto start = Clock::now();
    for (int i = 0; i < 3; ++i) f();
    return seconds_since(start) * 1000 / 3;
  };
  auto decoded = decode_image_by_extension(path);
  if (!decoded) return;
  const DecodedImage& image = decoded->image;
  const Rgb8Image rgb = to_rgb8(image);
  const LumaImage luma = to_luma8(image);
  BenchApp bench(resources);
  const FaceModels models = locate_face_models(bench.app);
  const FaceModels none;
  std::printf("one photo (%ux%u), single thread, ms: decode %.0f, luma %.0f, blur %.0f, rgb %.0f, "
              "difference hash %.0f, turned hashes %.0f, colour %.0f, measurements %.0f, with faces %.0f, "
              "thumbnail %.0f, whole analysis %.0f\n",
              image.width, image.height, ms([&] { (void)decode_image_by_extension(path); }),
              ms([&] { (void)to_luma8(image); }), ms([&] { (void)blur_measure(luma); }),
              ms([&] { (void)to_rgb8(image); }), ms([&] { (void)difference_hash(rgb); }),
              ms([&] { (void)turned_hashes(rgb); }), ms([&] { (void)colour::dominant_colour(rgb); }),
              ms([&] { (void)measure_photo(rgb, none); }),
              models.detector ? ms([&] { (void)measure_photo(rgb, models); }) : 0.0,
              ms([&] { (void)encode_thumb_jpeg(image); }), ms([&] { (void)analyse_file(path, nullptr); }));
}

double plain_walk(const std::string& root, uint64_t* files) {
  const auto start = Clock::now();
  uint64_t n = 0;
  walk_folder(root, [&](const FolderEntry& entry) {
    if (entry.type == FolderEntryType::directory) return true;
    struct stat st;
    if (entry.type == FolderEntryType::regular_file && stat(std::string(entry.path).c_str(), &st) == 0) ++n;
    return false;
  });
  *files = n;
  return seconds_since(start);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: scan_bench <photo folder> [--models <resource folder>] [--warm-files N]\n");
    return 2;
  }
  keep_scratch_memory();  // as the application does
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const std::string photos = argv[1];
  std::string resources = VALLIX_RESOURCE_DIR;
  size_t warm_files = 10000;
  bool keep_caches = false;
  for (int i = 2; i < argc; ++i) keep_caches = keep_caches || std::strcmp(argv[i], "--keep-caches") == 0;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--models") == 0) resources = argv[i + 1];
    if (std::strcmp(argv[i], "--warm-files") == 0) warm_files = std::strtoull(argv[i + 1], nullptr, 10);
  }
  const unsigned processors = std::max(1u, static_cast<unsigned>(sysconf(_SC_NPROCESSORS_ONLN)));
  char scratch_pattern[] = "/tmp/vallix-scan-bench-XXXXXX";
  const std::string scratch = mkdtemp(scratch_pattern);
  std::printf("load average at start: %s (%u processors)\n", load_average().c_str(), processors);

  const std::vector<std::string> files = walk_roots(std::vector<std::string>{photos});
  uint64_t bytes = 0;
  for (const auto& f : files) bytes += std::filesystem::file_size(f);
  std::printf("photos: %zu files, %.1f MB\n", files.size(), bytes / 1e6);

  djpeg_floor(files, processors);  // warms the page cache for every measurement
  const double floor = djpeg_floor(files, processors);
  std::printf("djpeg floor (%u at once):        %7.2f s  %7.1f photos/s\n", processors, floor, files.size() / floor);

  const ChildFigures bare = in_child(scratch + "/cache-bare", [&](ChildFigures& f) {
    BenchApp bench("");
    AppHandle& app = bench.app;
    f.seconds[0] = timed_scan(app, photos, &f.files);
    for (const Record& r : app.scan_state.lock()->records) f.colourless += !r.photo.colour;
    f.seconds[1] = timed_scan(app, photos);
  });
  std::printf("cold scan, no models:            %7.2f s  %7.1f photos/s  %.2fx floor  peak RSS %.0f MB\n",
              bare.seconds[0], bare.files / bare.seconds[0], bare.seconds[0] / floor, bare.peak_kib / 1024.0);
  std::printf("warm rescan of the same photos:  %7.3f s  (analyses: %llu for both scans; %llu photos without a "
              "dominant colour, whose thumbnails every rescan decodes again)\n",
              bare.seconds[1], static_cast<unsigned long long>(bare.analysed),
              static_cast<unsigned long long>(bare.colourless));

  struct stat st{};
  const bool have_models = stat((resources + "/models/face_detection_yunet_2023mar.onnx").c_str(), &st) == 0;
  if (have_models) {
    const ChildFigures models = in_child(scratch + "/cache-models", [&](ChildFigures& f) {
      BenchApp bench(resources);
      f.seconds[0] = timed_scan(bench.app, photos, &f.files);
    });
    std::printf("cold scan, face and eye models:  %7.2f s  %7.1f photos/s  %.2fx floor  peak RSS %.0f MB\n",
                models.seconds[0], models.files / models.seconds[0], models.seconds[0] / floor,
                models.peak_kib / 1024.0);
  } else {
    std::printf("cold scan, face and eye models:  skipped (no models in %s/models)\n", resources.c_str());
  }

  if (warm_files > 0) {
    const std::string small = scratch + "/small";
    make_small_photos(small, warm_files);
    const ChildFigures warm = in_child(scratch + "/cache-small", [&](ChildFigures& f) {
      BenchApp bench("");
      AppHandle& app = bench.app;
      f.seconds[0] = timed_scan(app, small, &f.files);
      for (const Record& r : app.scan_state.lock()->records) f.colourless += !r.photo.colour;
      double best_scan = 1e9, best_walk = 1e9, best_load = 1e9;
      for (int round = 0; round < 3; ++round) {
        uint64_t walked = 0;
        best_walk = std::min(best_walk, plain_walk(small, &walked));
        best_scan = std::min(best_scan, timed_scan(app, small));
        const auto start = Clock::now();
        (void)load_scan_cache(scan_cache_path());
        best_load = std::min(best_load, seconds_since(start));
      }
      f.seconds[1] = best_scan;
      f.seconds[2] = best_walk;
      f.seconds[3] = best_load;
    });
    std::printf("warm rescan of %llu small files: %7.3f s  (cold %.2f s; analyses in all four scans: %llu)\n",
                static_cast<unsigned long long>(warm.files), warm.seconds[1], warm.seconds[0],
                static_cast<unsigned long long>(warm.analysed));
    std::printf("plain walk with stat, same files: %7.3f s  -> rescan %.2fx the walk\n", warm.seconds[2],
                warm.seconds[1] / warm.seconds[2]);
    std::printf("  of the rescan, reading the scan cache file: %.3f s; %llu of the small files without a dominant colour\n",
                warm.seconds[3], static_cast<unsigned long long>(warm.colourless));
  }
  if (!files.empty()) in_child(scratch + "/cache-passes", [&](ChildFigures&) { print_pass_costs(files[0], resources); });
  std::printf("load average at end: %s\n", load_average().c_str());
  // --keep-caches leaves the cache folders of the runs (previews and scan
  // cache) for comparing the bytes of two builds.
  if (keep_caches)
    std::printf("cache folders kept in %s\n", scratch.c_str());
  else
    std::filesystem::remove_all(scratch);
  return 0;
}

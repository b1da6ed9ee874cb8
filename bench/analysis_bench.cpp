// Per-photo cost of each analysis kernel on a 12-megapixel photo (4000 x 3000).
//
// Prints the median wall time of several runs of each kernel on one thread,
// the way the scan calls them (one photo per worker). The photo is synthetic:
// smooth gradients under fine texture and noise, so no kernel takes a
// shortcut a real photo would not allow.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "analysis/blur_score.h"
#include "analysis/difference_hash.h"
#include "analysis/dominant_colour.h"
#include "analysis/file_digest.h"
#include "analysis/luma.h"
#include "analysis/measurements.h"
#include "analysis/resample.h"
#include "core/image.h"

namespace {

using namespace vallix;

Rgb8Image synthetic_photo(uint32_t width, uint32_t height) {
  Rgb8Image image{width, height, std::vector<uint8_t>(size_t{width} * height * 3)};
  uint64_t state = 0x9E3779B97F4A7C15ull;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      const int noise = static_cast<int>(state >> 60) - 8;
      const int texture = ((x / 3 + y / 5) % 7) * 4;
      uint8_t* p = &image.pixels[(size_t{y} * width + x) * 3];
      p[0] = static_cast<uint8_t>(std::clamp<int>(40 + x * 160 / width + texture + noise, 0, 255));
      p[1] = static_cast<uint8_t>(std::clamp<int>(60 + y * 120 / height + texture + noise, 0, 255));
      p[2] = static_cast<uint8_t>(std::clamp<int>(150 - x * 60 / width + noise, 0, 255));
    }
  }
  return image;
}

// Median milliseconds of `runs` calls.
double time_ms(int runs, const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

volatile double sink;

void report(const char* name, double ms) { std::printf("  %-44s %8.2f ms\n", name, ms); }

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const Rgb8Image rgb = synthetic_photo(4000, 3000);
  const DecodedImage decoded = rgb;
  const LumaImage luma = badshot::luma8(rgb);
  std::printf("Analysis kernels on one 4000 x 3000 photo (median of %d runs, one thread)\n", runs);

  double total = 0;
  auto measure = [&](const char* name, const std::function<void()>& work) {
    const double ms = time_ms(runs, work);
    report(name, ms);
    total += ms;
  };
  measure("badshot::luma8 (full size)", [&] { sink = badshot::luma8(rgb).pixels[0]; });
  measure("to_luma8 (scan's luma copy)", [&] { sink = to_luma8(decoded).pixels[0]; });
  measure("difference_hash (9 x 9 and 4 x 4)", [&] { sink = static_cast<double>(difference_hash(rgb).value_or(0)); });
  measure("turned_hashes (128 x 128, three turns)", [&] { sink = turned_hashes(rgb).has_value(); });
  measure("blur_measure (1024 x 768)", [&] { sink = blur_measure(luma); });
  measure("measure_luma (exposure, focus, soft share)", [&] { sink = measure_luma(luma).graphic; });
  measure("colour::dominant_colour", [&] { sink = colour::dominant_colour(rgb).has_value(); });
  measure("resize_image to 320 (thumbnail)", [&] { sink = resample::resize_image(decoded, 320).width; });
  std::printf("  %-44s %8.2f ms\n", "sum of the per-photo kernels above", total);

  std::printf("Further figures\n");
  report("resize_image to 1600 (grid preview)", time_ms(runs, [&] { sink = resample::resize_image(decoded, 1600).width; }));
  report("resize_rgb to 640 x 480 (face detector)",
         time_ms(runs, [&] { sink = resample::resize_rgb(rgb, 640, 480).pixels[0]; }));
  report("resize_luma to 1024 x 768", time_ms(runs, [&] { sink = resample::resize_luma(luma, 1024, 768).pixels[0]; }));

  // The digest of a file the size of a typical 12-megapixel JPEG, from the
  // page cache (the first read is not timed).
  char path[] = "/tmp/vallix-bench-digest-XXXXXX";
  const int fd = mkstemp(path);
  if (fd >= 0) {
    const std::vector<uint8_t> bytes(6 * 1024 * 1024, 0x5A);
    const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(fd);
    if (written) {
      sink = file_sha256(path).ok();
      report("file_sha256 (6 MiB file, cached)", time_ms(runs, [&] { sink = file_sha256(path).ok(); }));
    }
    unlink(path);
  }
  return 0;
}

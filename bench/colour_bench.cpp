// The colour engine on a 24-megapixel 8-bit RGB picture, on 8 threads and on
// 1: a matrix preset, a 33^3 LUT and the flash preset with its face step,
// beside ImageMagick's -color-matrix and -hald-clut on the same picture.
// Prints figures; checks only that 1 and 8 threads give the same bytes.
//
//   colour_bench [--models <resource folder>] [--engine-only]
//
// ImageMagick's figures are the time of `convert in.ppm <operation> null:`
// less that of `convert in.ppm null:` (median of three each), so its decode
// of the picture is not counted against it. Its hald picture of level 6 is a
// 36^3 table, the level nearest to 33^3. Other work on the machine moves
// every figure: the load average is printed beside them.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <tbb/task_arena.h>

#include "analysis/session_pool.h"
#include "filters/colour_engine.h"

using namespace vallix;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uint32_t kWidth = 6000, kHeight = 4000;

double load_average() {
  double load = 0;
  std::ifstream("/proc/loadavg") >> load;
  return load;
}

// A photo-like picture: smooth gradients with a little noise and a dark area
// (the flash preset measures and lights it).
std::vector<uint8_t> test_picture() {
  std::vector<uint8_t> pixels(size_t{kWidth} * kHeight * 3);
  uint64_t s = 88172645463325252ull;
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x) {
      s ^= s << 13, s ^= s >> 7, s ^= s << 17;
      uint8_t* p = &pixels[(size_t{y} * kWidth + x) * 3];
      const int noise = static_cast<int>(s & 15) - 8;
      p[0] = static_cast<uint8_t>(std::clamp(int(x * 200 / kWidth) + noise, 0, 255));
      p[1] = static_cast<uint8_t>(std::clamp(int(y * 180 / kHeight) + noise, 0, 255));
      p[2] = static_cast<uint8_t>(std::clamp(int((x + y) * 120 / (kWidth + kHeight)) + 40 + noise, 0, 255));
    }
  return pixels;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double process_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Timing {
  double wall_ms;  // median
  double cpu_ms;   // median processor time of all threads: what the work costs on a shared machine
};

// `runs` runs of `body` on a fresh copy of the picture.
Timing time_ms(const std::vector<uint8_t>& picture, int threads, int runs,
               const std::function<void(std::vector<uint8_t>&)>& body, std::vector<uint8_t>* result) {
  std::vector<double> times, cpu;
  tbb::task_arena arena(threads);
  std::vector<uint8_t> pixels;
  for (int r = 0; r < runs; ++r) {
    pixels = picture;
    const double cpu_start = process_cpu_ms();
    const auto start = Clock::now();
    arena.execute([&] { body(pixels); });
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    cpu.push_back(process_cpu_ms() - cpu_start);
  }
  if (result) *result = std::move(pixels);
  return {median(times), median(cpu)};
}

double command_ms(const std::string& command) {
  std::vector<double> times;
  for (int r = 0; r < 3; ++r) {
    const auto start = Clock::now();
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) return NAN;
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return median(times);
}

}  // namespace

int main(int argc, char** argv) {
  std::string models = VALLIX_RESOURCE_DIR;
  bool engine_only = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--models" && i + 1 < argc) models = argv[i + 1];
    if (std::string(argv[i]) == "--engine-only") engine_only = true;
  }

  std::printf("load average at start: %.2f\n", load_average());
  const std::vector<uint8_t> picture = test_picture();

  LutTable table;
  table.size = 33;
  for (int b = 0; b < 33; ++b)
    for (int g = 0; g < 33; ++g)
      for (int r = 0; r < 33; ++r)
        table.entries.push_back({std::pow(r / 32.0f, 0.8f), g / 32.0f * 0.9f + 0.05f, std::sqrt(b / 32.0f)});
  Lut lut;
  lut.three_d = table;
  const Filter& vivid = *find_preset("vivid");
  const Filter& flash = *find_preset("flash");
  const SharedSessionPool faces = model_session_in(models, kFaceModelPath);

  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> body;
  };
  const Case cases[] = {
      {"matrix preset (vivid)", [&](auto& p) { filters::apply_filter(p, kWidth, kHeight, 3, vivid, nullptr); }},
      {"33^3 LUT", [&](auto& p) { filters::apply_filter(p, kWidth, kHeight, 3, lut); }},
      {faces ? "flash with the face step" : "flash (no face model found)",
       [&](auto& p) { filters::apply_filter(p, kWidth, kHeight, 3, flash, faces.get()); }},
  };
  std::printf("24-megapixel picture (%u x %u), median of 5 runs:\n", kWidth, kHeight);
  for (const Case& c : cases) {
    std::vector<uint8_t> eight, one;
    const Timing t8 = time_ms(picture, 8, 5, c.body, &eight);
    const Timing t1 = time_ms(picture, 1, 5, c.body, &one);
    std::printf("  %-28s 8 threads %8.1f ms   1 thread %8.1f ms (processor time %8.1f ms)   same bytes: %s\n", c.name,
                t8.wall_ms, t1.wall_ms, t1.cpu_ms, eight == one ? "yes" : "NO");
  }

  if (engine_only) return 0;
  // ImageMagick on the same picture, from a PPM file in the temporary folder.
  const std::string ppm = "/tmp/vallix-colour-bench.ppm";
  {
    std::ofstream out(ppm, std::ios::binary);
    out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    out.write(reinterpret_cast<const char*>(picture.data()), static_cast<std::streamsize>(picture.size()));
  }
  const std::string hald = "/tmp/vallix-colour-bench-hald.png";
  std::system(("convert hald:6 " + hald + " >/dev/null 2>&1").c_str());
  const auto& m = vivid.matrix;
  char matrix[256];
  std::snprintf(matrix, sizeof matrix, "'%g %g %g 0 %g %g %g %g 0 %g %g %g %g 0 %g 0 0 0 1 0 0 0 0 0 1'", m[0], m[1],
                m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11]);
  for (int threads : {8, 1}) {
    const std::string env = "MAGICK_THREAD_LIMIT=" + std::to_string(threads) + " ";
    const double base = command_ms(env + "convert " + ppm + " null:");
    const double cm = command_ms(env + "convert " + ppm + " -color-matrix " + matrix + " null:") - base;
    const double hc = command_ms(env + "convert " + ppm + " " + hald + " -hald-clut null:") - base;
    std::printf(
        "  ImageMagick, %d thread%s:  -color-matrix %8.1f ms   -hald-clut (36^3) %8.1f ms   (reading the picture: %.1f "
        "ms, not counted)\n",
        threads, threads == 1 ? " " : "s", cm, hc, base);
  }
  std::remove(ppm.c_str());
  std::remove(hald.c_str());
  std::printf("load average at end: %.2f\n", load_average());
}

// The viewer's editing road on a 24-megapixel JPEG: a filtered preview at
// 1600 pixels (cold and cached), a filtered and cropped copy, and the subject
// crop with and without the face model, each with the time of its steps
// (decode, resize, colour, encode). Prints figures; checks nothing.
//
//   filter_preview_bench [--models <resource folder>]
//
// The photo is written to a temporary folder, which also serves as the cache
// folder. Other work on the machine moves every figure: the load average is
// printed beside them.
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "analysis/resample.h"
#include "analysis/session_pool.h"
#include "core/app_handle.h"
#include "core/write_file.h"
#include "decoding/decode_for_edit.h"
#include "decoding/encode_jpeg.h"
#include "filters/colour_engine.h"
#include "filters/filtered_preview.h"
#include "filters/save_filtered.h"
#include "filters/subject_crop.h"

using namespace vallix;
using Clock = std::chrono::steady_clock;

namespace {

double load_average() {
  double load = 0;
  std::ifstream("/proc/loadavg") >> load;
  return load;
}

double ms_of(const std::function<void()>& body) {
  const auto start = Clock::now();
  body();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

Expected<std::string> no_naming(const std::string&, std::string_view, std::string_view, std::span<const uint8_t>) {
  return fail("not used");
}

}  // namespace

int main(int argc, char** argv) {
  std::string models = VALLIX_RESOURCE_DIR;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--models") models = argv[i + 1];
  char folder_template[] = "/tmp/vallix-preview-bench-XXXXXX";
  const std::string folder = mkdtemp(folder_template);
  setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
  std::printf("load average at start: %.2f\n", load_average());

  // A camera-like 6000 x 4000 JPEG: smooth gradients with fine noise.
  const uint32_t w = 6000, h = 4000;
  Rgb8Image source{w, h, std::vector<uint8_t>(size_t{w} * h * 3)};
  uint64_t s = 88172645463325252ull;
  for (size_t i = 0; i < source.pixels.size(); ++i) {
    s ^= s << 13, s ^= s >> 7, s ^= s << 17;
    const size_t p = i / 3;
    source.pixels[i] = static_cast<uint8_t>((p % w * 200 / w + p / w * 50 / h + (i % 3) * 30 + (s & 7)) & 255);
  }
  const std::string photo = folder + "/photo.jpg";
  (void)write_file(photo, *encode_jpeg(source, 90));

  AppServices services;
  services.resource_dir = models;
  AppHandle app(services);

  // The steps of a preview, one by one.
  Expected<DecodedPhoto> decoded = fail("");
  DecodedImage reduced;
  Rgb8Image rgb;
  const double decode = ms_of([&] { decoded = decode_for_edit(photo); });
  const double resize = ms_of([&] {
    const auto size = resample::fit_size(decoded->image.width, decoded->image.height, 1600);
    reduced = resample::resize_triangle(decoded->image, size.width, size.height);
    rgb = to_rgb8(std::move(reduced));
  });
  const double colour =
      ms_of([&] { filters::apply_filter(rgb.pixels, rgb.width, rgb.height, 3, *find_preset("vivid"), nullptr); });
  const double encode = ms_of([&] { (void)encode_jpeg(rgb, kReducedPreviewQuality); });
  std::printf("preview steps (1600 px): decode %.1f ms, resize %.1f ms, colour %.1f ms, encode %.1f ms\n", decode,
              resize, colour, encode);

  for (const char* filter : {"vivid", "flash"}) {
    Expected<std::string> first = fail(""), again = fail("");
    const double cold = ms_of([&] { first = filter_preview_worker(app, photo, filter, 1600); });
    const double cached = ms_of([&] { again = filter_preview_worker(app, photo, filter, 1600); });
    std::printf("filter_preview %-6s at 1600 px: cold %.1f ms, cached %.3f ms%s\n", filter, cold, cached,
                first && again && *first == *again ? "" : "  (FAILED)");
  }

  // A copy with a preset and a 4:5 crop, written to a destination.
  const Frame frame{0.1, 0.05, 0.5, 0.9};
  const auto box = filters::pixel_box(frame, w, h);
  const double copy = ms_of([&] {
    SaveRequest request{photo, photo, std::string("film"), frame, "film", folder + "/copy.jpg"};
    if (!save_filtered_worker(app, request, no_naming)) std::printf("save_filtered FAILED\n");
  });
  std::printf("save_filtered (film, crop %ux%u): %.1f ms in all (decode %.1f ms of it)\n", box->width, box->height,
              copy, decode);

  for (const std::string& resources : {std::string(), models}) {
    Expected<SubjectBox> subject = fail("");
    const double t = ms_of([&] { subject = crop::find_subject(photo, resources); });
    std::printf("crop_subject %s: %.1f ms (source %s)\n",
                resources.empty() ? "without the face model" : "with the face model   ", t,
                subject ? subject->source.c_str() : subject.error().c_str());
  }
  std::filesystem::remove_all(folder);
  std::printf("load average at end: %.2f\n", load_average());
}

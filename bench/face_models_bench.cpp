// Prints the per-photo cost of face detection and of the eye classifier.
//
// Usage: face_models_bench [resource folder]   (default: the build's resources)
//
// Face detection is timed end to end on a 4000 x 3000 photo (letterbox resize,
// tensor fill, model run, decoding), once from one thread and once with two
// threads sharing the pool as the scan's workers do. The eye classifier is
// timed per eye crop (resize to 32 x 32 and model run); a judged face costs two.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "analysis/eye_classifier.h"
#include "analysis/face_detector.h"
#include "analysis/session_pool.h"

using namespace vallix;
using Clock = std::chrono::steady_clock;

namespace {

Rgb8Image synthetic_photo(uint32_t w, uint32_t h) {
  Rgb8Image image{w, h, std::vector<uint8_t>(size_t{w} * h * 3)};
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* p = &image.pixels[(size_t{y} * w + x) * 3];
      p[0] = static_cast<uint8_t>((x * 7 + y * 3) >> 4);
      p[1] = static_cast<uint8_t>((x ^ y) >> 3);
      p[2] = static_cast<uint8_t>((x + 2 * y) >> 5);
    }
  }
  return image;
}

template <class F>
double ms_per_call(int calls, int threads, F call) {
  const auto start = Clock::now();
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      for (int i = 0; i < calls / threads; ++i) call();
    });
  }
  for (auto& w : workers) w.join();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / calls;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string resources = argc > 1 ? argv[1] : VALLIX_RESOURCE_DIR;
  SharedSessionPool faces = model_session_in(resources, kFaceModelPath);
  SharedSessionPool eyes = model_session_in(resources, kEyeModelPath);
  if (!faces || !eyes) {
    std::fprintf(stderr, "face or eye model missing under %s/models\n", resources.c_str());
    return 1;
  }
  std::printf("processors %u, %zu sessions per pool, %u intra-op threads each\n",
              available_processors().value_or(0), faces->sessions.size(), faces->intra_op_threads);

  const Rgb8Image photo = synthetic_photo(4000, 3000);
  badshot::detect_faces(*faces, photo);  // warm-up
  const double one = ms_per_call(20, 1, [&] { badshot::detect_faces(*faces, photo); });
  const double two = ms_per_call(40, 2, [&] { badshot::detect_faces(*faces, photo); });
  const double prep = ms_per_call(20, 1, [&] { face_detector_input(photo); });
  std::printf("face detection, 4000x3000 photo: %.2f ms per photo (one caller), %.2f ms per photo (two callers)\n",
              one, two);
  std::printf("  of which letterbox resize and tensor fill: %.2f ms\n", prep);

  LumaImage crop{40, 40, std::vector<uint8_t>(1600)};
  for (size_t i = 0; i < crop.pixels.size(); ++i) crop.pixels[i] = static_cast<uint8_t>(i * 37 % 251);
  eye_closed_score(*eyes, crop);  // warm-up
  const double eye = ms_per_call(1000, 1, [&] { eye_closed_score(*eyes, crop); });
  std::printf("eye classifier: %.3f ms per eye crop, %.3f ms per judged face (two eyes)\n", eye, 2 * eye);
  return 0;
}

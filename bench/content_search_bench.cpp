// The content pass's two searches at collection size, on synthetic data:
//
// - the embedding test over every pair of N embeddings of length L (default
//   50,000 x 512: 1.25 billion dot products), with a few hundred planted
//   near copies so that pairs pass; its results are checked against the
//   plain pair loop for a sample of candidates (the full plain loop would
//   take hours);
// - the containment test's cost per pair (both ways) on 320-pixel thumbnails.
//
// Prints figures; checks only that the two searches agree.
//
//   content_search_bench [count] [length]
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_figures.h"
#include "grouping/containment.h"
#include "grouping/content_pairs.h"

namespace {

// Processor time of the whole process so far, all threads.
double process_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

using vallix::bench::seconds_since;

void normalise(std::vector<float>& v) {
  float sum = 0.0f;
  for (float x : v) sum += x * x;
  for (float& x : v) x /= std::sqrt(sum);
}

// A picture with edges everywhere, like a photo's thumbnail.
vallix::Rgb8Image busy_picture(uint32_t width, uint32_t height, uint32_t seed) {
  std::mt19937 rng(seed);
  vallix::Rgb8Image image{width, height, std::vector<uint8_t>(size_t{width} * height * 3)};
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        image.pixels[(size_t{y} * width + x) * 3 + c] = static_cast<uint8_t>((x / 9 + y / 7 + c * 3 + (x * y) % 13) * 11);
  for (int s = 0; s < 60; ++s) {
    const uint32_t cx = rng() % width, cy = rng() % height, r = 4 + rng() % 30;
    const uint8_t v = static_cast<uint8_t>(rng());
    for (uint32_t y = cy > r ? cy - r : 0; y < std::min(height, cy + r); ++y)
      for (uint32_t x = cx > r ? cx - r : 0; x < std::min(width, cx + r); ++x)
        for (int c = 0; c < 3; ++c) image.pixels[(size_t{y} * width + x) * 3 + c] = v;
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  const size_t count = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 50000;
  const size_t length = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 512;

  std::mt19937 rng(1);
  std::normal_distribution<float> noise(0.0f, 1.0f);
  std::vector<std::vector<float>> values(count, std::vector<float>(length));
  for (size_t i = 0; i < count; ++i) {
    // Every 200th photo is a near copy of the one before it.
    if (i % 200 == 1) {
      values[i] = values[i - 1];
      for (float& x : values[i]) x += 0.02f * noise(rng);
    } else {
      for (float& x : values[i]) x = noise(rng);
    }
    normalise(values[i]);
  }
  std::vector<const std::vector<float>*> embeddings;
  for (const auto& v : values) embeddings.push_back(&v);
  std::vector<size_t> all(count);
  for (size_t i = 0; i < count; ++i) all[i] = i;

  const double cpu_before = process_seconds();
  auto start = std::chrono::steady_clock::now();
  const auto pairs = vallix::find_content_pairs(embeddings, all);
  const double search = seconds_since(start);
  const double cpu = process_seconds() - cpu_before;
  const double pair_count = double(count) * double(count - 1) / 2;
  std::printf("embedding test: %zu embeddings of length %zu, %.0f pairs in %.2f s (%.2f ns per pair), %zu passed\n",
              count, length, pair_count, search, search * 1e9 / pair_count, pairs.size());
  std::printf("  processor time %.1f s over all threads (%.1f s per thread on %u threads)\n", cpu,
              cpu / std::max(1u, std::thread::hardware_concurrency()), std::thread::hardware_concurrency());

  // The same candidates through the plain loop: every 97th photo new.
  std::vector<size_t> sample;
  for (size_t i = 0; i < count; i += 97) sample.push_back(i);
  sample.push_back(count - 1);
  start = std::chrono::steady_clock::now();
  const auto tiled = vallix::find_content_pairs(embeddings, sample);
  const double tiled_time = seconds_since(start);
  start = std::chrono::steady_clock::now();
  const auto plain = vallix::find_content_pairs_plain(embeddings, sample);
  const double plain_time = seconds_since(start);
  std::printf("sample of %zu candidates: tiled %.3f s, plain loop %.3f s, %zu pairs, results %s\n", sample.size(),
              tiled_time, plain_time, tiled.size(), tiled == plain ? "identical" : "DIFFER");

  const vallix::Rgb8Image a = busy_picture(320, 240, 3);
  const vallix::Rgb8Image b = busy_picture(320, 240, 4);
  const int rounds = 10;
  start = std::chrono::steady_clock::now();
  float score = 0.0f;
  for (int i = 0; i < rounds; ++i)
    score = std::max(vallix::contained::is_contained(a, b), vallix::contained::is_contained(b, a));
  std::printf("containment test, 320x240 thumbnails both ways: %.1f ms per pair (score %.3f)\n",
              seconds_since(start) * 1000 / rounds, score);
  return tiled == plain ? 0 : 1;
}

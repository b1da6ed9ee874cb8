// Difference hashes that crowd as a real library's do, for the regroup
// benchmark: hashes of crops of the installed wallpapers (real pictures, so
// real step and colour statistics: skies, gradients and dark corners give
// hashes far nearer each other than uniformly random ones), each crop with
// its turned hashes. Made once per count and kept under /tmp, outside the
// repository; a later run reads them back.
#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "analysis/difference_hash.h"
#include "core/parallel_each.h"
#include "decoding/decode_image.h"

namespace vallix::bench {

struct CrowdedHash {
  u128 hash;
  std::array<u128, 3> turned;
};

inline const char* kWallpapers = "/usr/share/backgrounds";

// A region of `image`, copied.
inline Rgb8Image crop(const Rgb8Image& image, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
  Rgb8Image out;
  out.width = w;
  out.height = h;
  out.pixels.resize(size_t{w} * h * 3);
  for (uint32_t row = 0; row < h; ++row)
    std::copy_n(&image.pixels[(size_t{y + row} * image.width + x) * 3], size_t{w} * 3,
                &out.pixels[size_t{row} * w * 3]);
  return out;
}

// Every other pixel of every other row, until the image is at most `side`
// wide: crops of the smaller copy hash as crops of the large one would, at a
// fraction of the cost.
inline Rgb8Image halve_to(Rgb8Image image, uint32_t side) {
  while (image.width / 2 >= side && image.height >= 16) {
    Rgb8Image half;
    half.width = image.width / 2;
    half.height = image.height / 2;
    half.pixels.resize(size_t{half.width} * half.height * 3);
    for (uint32_t y = 0; y < half.height; ++y)
      for (uint32_t x = 0; x < half.width; ++x)
        for (int c = 0; c < 3; ++c) {
          const auto at = [&](uint32_t yy, uint32_t xx) {
            return image.pixels[(size_t{yy} * image.width + xx) * 3 + c];
          };
          half.pixels[(size_t{y} * half.width + x) * 3 + c] = static_cast<uint8_t>(
              (at(2 * y, 2 * x) + at(2 * y, 2 * x + 1) + at(2 * y + 1, 2 * x) + at(2 * y + 1, 2 * x + 1) + 2) / 4);
        }
    image = std::move(half);
  }
  return image;
}

inline std::vector<Rgb8Image> wallpapers() {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kWallpapers)) {
    const std::string ext = entry.path().extension().string();
    if (entry.is_regular_file() && (ext == ".jpg" || ext == ".png" || ext == ".webp")) paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  // One at a time: a few of them are large, and the benchmark reports its peak memory.
  std::vector<Rgb8Image> images(paths.size());
  for (size_t i = 0; i < paths.size(); ++i)
    if (auto decoded = decode_image_by_extension(paths[i])) images[i] = halve_to(to_rgb8(decoded->image), 640);
  std::erase_if(images, [](const Rgb8Image& image) { return image.width < 64 || image.height < 64; });
  return images;
}

// `count` hashes of distinct crops (flat crops have no hash and are passed
// over), in a fixed order for a given count.
inline std::vector<CrowdedHash> crowded_hashes(size_t count) {
  const std::string cache = "/tmp/vallix-regroup-bench/crowded-" + std::to_string(count) + ".bin";
  std::vector<CrowdedHash> hashes(count);
  if (FILE* f = std::fopen(cache.c_str(), "rb")) {
    const size_t read = std::fread(hashes.data(), sizeof(CrowdedHash), count, f);
    std::fclose(f);
    if (read == count) return hashes;
  }
  const std::vector<Rgb8Image> images = wallpapers();
  if (images.empty()) {
    std::fprintf(stderr, "no wallpapers under %s (scripts/install-deps.sh --bench installs them)\n", kWallpapers);
    std::exit(1);
  }
  std::vector<bool> made(count, false);
  parallel_ranges(count, 64, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      std::mt19937_64 rng(i);
      for (int attempt = 0; attempt < 20 && !made[i]; ++attempt) {
        const Rgb8Image& image = images[rng() % images.size()];
        // From a sixth of a side to the whole picture, any proportions.
        const uint32_t w = std::max<uint32_t>(24, image.width / 6 + rng() % (image.width - image.width / 6 + 1));
        const uint32_t h = std::max<uint32_t>(24, image.height / 6 + rng() % (image.height - image.height / 6 + 1));
        const Rgb8Image part = crop(image, static_cast<uint32_t>(rng() % (image.width - w + 1)),
                                    static_cast<uint32_t>(rng() % (image.height - h + 1)), w, h);
        const auto hash = difference_hash(part);
        const auto turned = turned_hashes(part);
        if (!hash || !turned) continue;
        hashes[i] = {*hash, *turned};
        made[i] = true;
      }
    }
  });
  std::vector<CrowdedHash> kept;
  for (size_t i = 0; i < count; ++i)
    if (made[i]) kept.push_back(hashes[i]);
  hashes = std::move(kept);
  std::filesystem::create_directories(std::filesystem::path(cache).parent_path());
  if (hashes.size() == count)
    if (FILE* f = std::fopen(cache.c_str(), "wb")) {
      std::fwrite(hashes.data(), sizeof(CrowdedHash), count, f);
      std::fclose(f);
    }
  return hashes;
}

}  // namespace vallix::bench

/*
 * Checks the Catmull-Rom resize from two sides: known kernel values with flat and ramp images, and
 * a byte-for-byte comparison with a plain reference resize written here. The reference takes its
 * weights from the same catmull_rom function, so a wrong kernel would pass the comparison; the
 * fixed kernel values in the first test guard against that. Because the comparison is exact, the
 * order of the reference's float operations is part of what is tested.
 */
#include "analysis/catmull_rom_resize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vallix {
namespace {

TEST(CatmullRom, WeightsAndResize) {
  EXPECT_EQ(catmull_rom(0.0f), 1.0f);
  EXPECT_EQ(catmull_rom(1.0f), 0.0f);
  EXPECT_EQ(catmull_rom(-2.0f), 0.0f);
  EXPECT_FLOAT_EQ(catmull_rom(0.5f), 0.5625f);
  EXPECT_FLOAT_EQ(catmull_rom(1.5f), -0.0625f);
  // A flat image stays flat; a ramp stays a ramp inside; sizes are exact.
  LumaImage flat{7, 5, std::vector<uint8_t>(35, 77)};
  const LumaImage big = resize_catmull_rom(flat, 20, 11);
  EXPECT_EQ(big.width, 20u);
  EXPECT_EQ(big.height, 11u);
  EXPECT_EQ(big.pixels, std::vector<uint8_t>(220, 77));
  LumaImage ramp{16, 1, {}};
  for (int i = 0; i < 16; ++i) ramp.pixels.push_back(static_cast<uint8_t>(i * 16));
  const LumaImage twice = resize_catmull_rom(ramp, 32, 1);
  // Output x lies at source position (x + 0.5) / 2 - 0.5, so x = 4 reads the ramp at 1.75, which
  // is 28. Nearer the ends, clipped taps bend the ramp.
  for (int x = 4; x < 28; ++x) EXPECT_NEAR(twice.pixels[x], (x + 0.5) / 2 * 16 - 8, 1.0) << x;
  EXPECT_TRUE(resize_catmull_rom(flat, 0, 3).pixels.empty());
}

// The resize as its definition reads, one sample at a time: columns into
// single-precision rows, then rows, each sum from 0 in tap order, rounded
// half away from zero.
LumaImage reference_resize(const LumaImage& image, uint32_t width, uint32_t height) {
  const auto taps = [](uint32_t source, uint32_t target, uint32_t i, std::vector<float>* weights) {
    const float scale = static_cast<float>(source) / static_cast<float>(target);
    // Shrinking widens the kernel by the scale; enlarging keeps its own width of two pixels each
    // side.
    const float ratio = std::max(scale, 1.0f);
    const float centre = (static_cast<float>(i) + 0.5f) * scale;
    const int64_t lo = std::clamp<int64_t>(static_cast<int64_t>(std::floor(centre - 2.0f * ratio)), 0, source - 1);
    // At least one tap remains: with a source of 1 pixel, lo is 0 and hi is 1.
    const int64_t hi = std::clamp<int64_t>(static_cast<int64_t>(std::ceil(centre + 2.0f * ratio)), lo + 1, source);
    float sum = 0.0f;
    weights->clear();
    for (int64_t k = lo; k < hi; ++k) {
      weights->push_back(catmull_rom((static_cast<float>(k) + 0.5f - centre) / ratio));
      sum += weights->back();
    }
    // Taps cut off at an edge leave a sum other than 1; dividing restores flat areas there.
    if (sum != 0.0f)
      for (float& w : *weights) w /= sum;
    return static_cast<uint32_t>(lo);
  };
  std::vector<float> weights;
  std::vector<float> rows(size_t{image.width} * height);
  for (uint32_t y = 0; y < height; ++y) {
    const uint32_t first = taps(image.height, height, y, &weights);
    for (uint32_t x = 0; x < image.width; ++x) {
      float sum = 0.0f;
      for (size_t k = 0; k < weights.size(); ++k)
        sum += static_cast<float>(image.pixels[(first + k) * image.width + x]) * weights[k];
      // Kept unrounded and unclamped, so overshoot from this pass still counts in the next one.
      rows[size_t{y} * image.width + x] = sum;
    }
  }
  LumaImage out{width, height, std::vector<uint8_t>(size_t{width} * height)};
  for (uint32_t x = 0; x < width; ++x) {
    const uint32_t first = taps(image.width, width, x, &weights);
    for (uint32_t y = 0; y < height; ++y) {
      float sum = 0.0f;
      for (size_t k = 0; k < weights.size(); ++k) sum += rows[size_t{y} * image.width + first + k] * weights[k];
      // The limits come before the cast, since converting an out-of-range float to uint8_t is
      // undefined.
      out.pixels[size_t{y} * width + x] = sum > 0.0f ? static_cast<uint8_t>(std::min(std::round(sum), 255.0f)) : 0;
    }
  }
  return out;
}

TEST(CatmullRom, EverySampleAsDefined) {
  // Widths on both sides of the blocks the column pass works in, enlarging
  // and shrinking, over hard edges that overshoot both ends of the range.
  struct Case {
    uint32_t w, h, tw, th;
  };
  const Case cases[] = {{1, 1, 3, 2},     {15, 9, 31, 17},  {16, 16, 33, 40},  {17, 5, 16, 9},
                        {33, 20, 50, 29}, {64, 48, 97, 73}, {100, 75, 61, 40}, {40, 30, 13, 11}};
  uint32_t state = 12345;
  for (const Case& c : cases) {
    LumaImage image{c.w, c.h, {}};
    for (uint32_t i = 0; i < c.w * c.h; ++i) {
      // Unsigned wraparound is well defined, so each run sees the same pixels.
      state = state * 1103515245u + 12345u;
      image.pixels.push_back((state >> 16) & 1 ? 255 : static_cast<uint8_t>((state >> 20) & 0x0f));
    }
    EXPECT_EQ(resize_catmull_rom(image, c.tw, c.th).pixels, reference_resize(image, c.tw, c.th).pixels)
        << c.w << "x" << c.h << " to " << c.tw << "x" << c.th;
  }
}

}  // namespace
}  // namespace vallix

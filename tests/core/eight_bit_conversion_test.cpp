// The shared rule by which 16-bit and float samples become 8-bit ones, as the
// embedding, the previews and the analysis copies all apply it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/image.h"

namespace vallix {
namespace {

TEST(EightBitConversion, SixteenBitSamplesBecomeVPlus128Over257) {
  std::vector<uint16_t> samples(65536);
  for (uint32_t v = 0; v < 65536; ++v) samples[v] = static_cast<uint16_t>(v);
  const DecodedImage image(65536, 1, PixelLayout::Luma16, samples);
  const Rgb8Image rgb = to_rgb8(image);
  for (uint32_t v = 0; v < 65536; ++v) {
    ASSERT_EQ(rgb.pixels[v * 3], (v + 128) / 257) << v;
  }
}

TEST(EightBitConversion, FloatSamplesRoundHalvesAwayAndSaturate) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float sample;
    uint8_t expected;
  };
  const Case cases[] = {
      {-1.0f, 0},      {-0.0f, 0},   {0.0f, 0},           {0.5f, 128},  // 127.5 rounds up, not to even
      {0.998f, 254},   {0.9999f, 255}, {1.0f, 255},       {7.0f, 255},
      {nan, 255},      {std::numeric_limits<float>::infinity(), 255},
      {-std::numeric_limits<float>::infinity(), 0},
  };
  for (const Case& c : cases) {
    const DecodedImage image(1, 1, PixelLayout::Rgb32F, std::vector<float>{c.sample, c.sample, c.sample});
    EXPECT_EQ(to_rgb8(image).pixels[0], c.expected) << c.sample;
  }
}

}  // namespace
}  // namespace vallix

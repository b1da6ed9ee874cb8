// The shared rule by which 16-bit and float samples become 8-bit ones, as the
// embedding, the previews and the analysis copies all apply it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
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

// The conversions round with their own vectorisable rule; these compare it
// with the library's round on every 8-bit pixel and on the floats where
// rounding is closest to a half.
uint8_t reference_luma(uint8_t r, uint8_t g, uint8_t b) {
  float l = 0.2126f * static_cast<float>(r) + 0.7152f * static_cast<float>(g) + 0.0722f * static_cast<float>(b);
  return static_cast<uint8_t>(std::min(255.0f, std::round(l)));
}

TEST(EightBitConversion, LumaOfEveryRgbAndRgbaPixelMatchesTheLibraryRound) {
  constexpr uint32_t kSide = 4096;  // 4096 x 4096 pixels hold every RGB triple once
  std::vector<uint8_t> rgb(size_t{kSide} * kSide * 3);
  std::vector<uint8_t> rgba(size_t{kSide} * kSide * 4);
  std::vector<uint8_t> expected(size_t{kSide} * kSide);
  for (uint32_t v = 0; v < kSide * kSide; ++v) {
    const uint8_t r = static_cast<uint8_t>(v >> 16), g = static_cast<uint8_t>(v >> 8), b = static_cast<uint8_t>(v);
    rgb[size_t{v} * 3] = r, rgb[size_t{v} * 3 + 1] = g, rgb[size_t{v} * 3 + 2] = b;
    rgba[size_t{v} * 4] = r, rgba[size_t{v} * 4 + 1] = g, rgba[size_t{v} * 4 + 2] = b, rgba[size_t{v} * 4 + 3] = 9;
    expected[v] = reference_luma(r, g, b);
  }
  const LumaImage from_rgb = to_luma8(DecodedImage(kSide, kSide, PixelLayout::Rgb8, std::move(rgb)));
  const LumaImage from_rgba = to_luma8(DecodedImage(kSide, kSide, PixelLayout::Rgba8, std::move(rgba)));
  for (uint32_t v = 0; v < kSide * kSide; ++v) {
    ASSERT_EQ(from_rgb.pixels[v], expected[v]) << "rgb " << v;
    ASSERT_EQ(from_rgba.pixels[v], expected[v]) << "rgba " << v;
  }
  // The general path (16-bit samples) weighs the same way.
  std::vector<uint16_t> wide(3 * 256);
  for (uint32_t v = 0; v < 256; ++v) wide[v * 3] = wide[v * 3 + 1] = wide[v * 3 + 2] = static_cast<uint16_t>(v * 257);
  const LumaImage grey = to_luma8(DecodedImage(256, 1, PixelLayout::Rgb16, wide));
  for (uint32_t v = 0; v < 256; ++v) ASSERT_EQ(grey.pixels[v], reference_luma(v, v, v)) << v;
}

TEST(EightBitConversion, FloatRoundingMatchesTheLibraryRoundNearEveryHalf) {
  std::vector<float> samples;
  auto near = [&](float centre) {
    const uint32_t bits = std::bit_cast<uint32_t>(centre);
    for (uint32_t d = 0; d <= 512; ++d) {
      samples.push_back(std::bit_cast<float>(bits - d));
      samples.push_back(std::bit_cast<float>(bits + d));
    }
  };
  for (int k = 0; k < 255; ++k) near((static_cast<float>(k) + 0.5f) / 255.0f);
  // And a spread over the whole of (0, 1).
  for (uint32_t bits = 1; bits < std::bit_cast<uint32_t>(1.0f); bits += 4099) samples.push_back(std::bit_cast<float>(bits));
  const uint32_t n = static_cast<uint32_t>(samples.size());
  std::vector<float> rgb(size_t{n} * 3);
  for (uint32_t i = 0; i < n; ++i) rgb[i * 3] = rgb[i * 3 + 1] = rgb[i * 3 + 2] = samples[i];
  const Rgb8Image out = to_rgb8(DecodedImage(n, 1, PixelLayout::Rgb32F, std::move(rgb)));
  for (uint32_t i = 0; i < n; ++i) {
    const float v = samples[i];
    const uint8_t expected = !(v < 1.0f) ? 255 : !(v > 0.0f) ? 0 : static_cast<uint8_t>(std::round(v * 255.0f));
    ASSERT_EQ(out.pixels[size_t{i} * 3], expected) << v;
  }
}

}  // namespace
}  // namespace vallix

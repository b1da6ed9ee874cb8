#include "analysis/dominant_colour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace vallix::colour {
namespace {

using Rgb = std::array<uint8_t, 3>;

// An image of `width` x `height` pixels taking the colours in runs of the
// given pixel counts, in storage order (the counts must fill the image).
Rgb8Image runs(uint32_t width, uint32_t height, const std::vector<std::pair<Rgb, size_t>>& colours) {
  Rgb8Image image{width, height, {}};
  for (const auto& [rgb, count] : colours) {
    for (size_t i = 0; i < count; ++i) image.pixels.insert(image.pixels.end(), rgb.begin(), rgb.end());
  }
  EXPECT_EQ(image.pixels.size(), size_t{width} * height * 3);
  return image;
}

constexpr Rgb kRed{200, 30, 30};
constexpr Rgb kBlue{30, 30, 200};
constexpr Rgb kGrey{128, 128, 128};

TEST(DominantColour, AUniformColourIsItsBinCentreWithFullCoverage) {
  const std::optional<Colour> colour = dominant_colour(runs(100, 100, {{kRed, 10000}}));
  ASSERT_TRUE(colour.has_value());
  EXPECT_EQ(colour->hue, 35.0f);
  EXPECT_EQ(colour->coverage, 1.0f);
}

TEST(DominantColour, TheStrongerChromaWinsHalfAndHalf) {
  // The blue half carries about 57 % of the chroma, just above 0.55.
  const std::optional<Colour> colour = dominant_colour(runs(100, 100, {{kRed, 5000}, {kBlue, 5000}}));
  ASSERT_TRUE(colour.has_value());
  EXPECT_EQ(colour->hue, 305.0f);
  EXPECT_EQ(colour->coverage, 0.5f);
}

TEST(DominantColour, GreysAndExtremesHaveNoColour) {
  for (const Rgb& rgb : {kGrey, Rgb{0, 0, 0}, Rgb{255, 255, 255}, Rgb{250, 250, 245}}) {
    EXPECT_FALSE(dominant_colour(runs(100, 100, {{rgb, 10000}}))) << int(rgb[0]) << "," << int(rgb[1]);
  }
  EXPECT_FALSE(dominant_colour(Rgb8Image{0, 10, {}}));
}

TEST(DominantColour, NeedsSixtyFourSamplesOfMediumLightness) {
  EXPECT_FALSE(dominant_colour(runs(7, 9, {{kRed, 63}})));
  EXPECT_TRUE(dominant_colour(runs(8, 8, {{kRed, 64}})));
  // Black and white samples do not count toward the 64.
  EXPECT_FALSE(dominant_colour(runs(10, 10, {{kRed, 63}, {Rgb{0, 0, 0}, 20}, {Rgb{255, 255, 255}, 17}})));
}

TEST(DominantColour, CoverageCountsGreySamplesOfMediumLightness) {
  // 15 % red among grey: all the chroma, but under a fifth of the samples.
  EXPECT_FALSE(dominant_colour(runs(100, 10, {{kRed, 150}, {kGrey, 850}})));
  const std::optional<Colour> quarter = dominant_colour(runs(100, 10, {{kRed, 250}, {kGrey, 750}}));
  ASSERT_TRUE(quarter.has_value());
  EXPECT_EQ(quarter->coverage, 0.25f);
}

TEST(DominantColour, AWindowAcrossZeroDegreesWrapsTheHue) {
  // Hues near 355 (bin 35), 4 (bin 0) and 24 degrees (bin 2): the smoothed
  // peak is bin 0, and its centroid, pulled toward bin 35, lies below 0.
  const std::optional<Colour> colour =
      dominant_colour(runs(50, 5, {{Rgb{200, 40, 120}, 100}, {Rgb{200, 30, 100}, 60}, {Rgb{200, 30, 60}, 90}}));
  ASSERT_TRUE(colour.has_value());
  EXPECT_NEAR(colour->hue, 358.77f, 0.01f);
  EXPECT_LT(colour->hue, 360.0f);
  EXPECT_EQ(colour->coverage, 1.0f);
}

TEST(DominantColour, LargePhotosAreSampledAtAnEvenStep) {
  // Even pixels red, odd pixels grey. 200 x 100 is sampled at every second
  // pixel (only red); 99 x 101 at every pixel.
  auto alternating = [](uint32_t width, uint32_t height) {
    Rgb8Image image{width, height, {}};
    for (size_t i = 0; i < size_t{width} * height; ++i) {
      const Rgb& rgb = i % 2 == 0 ? kRed : kGrey;
      image.pixels.insert(image.pixels.end(), rgb.begin(), rgb.end());
    }
    return image;
  };
  EXPECT_EQ(dominant_colour(alternating(200, 100))->coverage, 1.0f);
  EXPECT_EQ(dominant_colour(alternating(99, 101))->coverage, 5000.0f / 9999.0f);
}

TEST(SrgbToLinearTable, FollowsTheTransferFunction) {
  const std::array<float, 256>& table = srgb_to_linear_table();
  EXPECT_EQ(table[0], 0.0f);
  EXPECT_FLOAT_EQ(table[10], (10.0f / 255.0f) / 12.92f);  // linear segment
  EXPECT_NEAR(table[128], 0.2158605f, 1e-6f);
  EXPECT_NEAR(table[255], 1.0f, 1e-6f);
  EXPECT_EQ(&table, &srgb_to_linear_table());
}

}  // namespace
}  // namespace vallix::colour

#include "analysis/measurements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "analysis/blur_score.h"
#include "analysis/luma.h"
#include "analysis/resample.h"
#include "reference_runner.h"

namespace vallix {
namespace {

LumaImage uniform(uint32_t width, uint32_t height, uint8_t value) {
  return LumaImage{width, height, std::vector<uint8_t>(size_t{width} * height, value)};
}

// A 100 x 100 image whose pixels take the levels in `levels` in turn, each
// level given for `share` of the pixels (in hundredths), in row-major runs.
LumaImage levels_image(const std::vector<std::pair<uint8_t, int>>& levels) {
  LumaImage image = uniform(100, 100, 0);
  size_t i = 0;
  for (const auto& [level, hundredths] : levels) {
    for (int k = 0; k < hundredths * 100; ++k) image.pixels.at(i++) = level;
  }
  EXPECT_EQ(i, image.pixels.size());
  return image;
}

TEST(MeasureLuma, BlackWhiteAndMidGrey) {
  const Measurements black = measure_luma(uniform(256, 256, 0));
  EXPECT_EQ(black.underexposed, 1.0f);
  EXPECT_FALSE(black.overexposed);
  EXPECT_FALSE(black.graphic);  // level 0 does not count for the peak

  const Measurements white = measure_luma(uniform(256, 256, 255));
  EXPECT_EQ(white.overexposed, 1.0f);
  EXPECT_FALSE(white.underexposed);  // its 99.5th percentile is 255
  EXPECT_FALSE(white.graphic);

  const Measurements grey = measure_luma(uniform(256, 256, 128));
  EXPECT_TRUE(grey.graphic);
  EXPECT_FALSE(grey.underexposed);
  EXPECT_FALSE(grey.overexposed);
  EXPECT_FALSE(grey.focus);             // every tile is flat
  EXPECT_EQ(grey.soft_share, 1.0f);     // and so every tile is as soft as the sharpest
  for (const Measurements& m : {black, white, grey}) {
    EXPECT_FALSE(m.faces);
    EXPECT_FALSE(m.face_sharpness);
    EXPECT_FALSE(m.faces_closed);
    EXPECT_FALSE(m.closed_eyes);
  }
}

TEST(MeasureLuma, BrightLevelsStartAt244) {
  // Mostly light pixels spread over six levels (no level reaches the graphic
  // peak share), the rest black: the mid-tone share is 0.
  const Measurements bright =
      measure_luma(levels_image({{0, 4}, {244, 16}, {245, 16}, {246, 16}, {247, 16}, {248, 16}, {249, 16}}));
  EXPECT_FALSE(bright.graphic);
  EXPECT_EQ(bright.overexposed, 1.0f);
  const Measurements below =
      measure_luma(levels_image({{0, 4}, {238, 16}, {239, 16}, {240, 16}, {241, 16}, {242, 16}, {243, 16}}));
  EXPECT_FALSE(below.overexposed);
}

TEST(MeasureLuma, ClippedHighlightsAreTestedEvenWithNormalMidTones) {
  // 30 % at 255 and 70 % spread over 100 ... 169: mid-tones are normal, but
  // the clipped top (at least 10 %) still calls for the overexposure test.
  std::vector<std::pair<uint8_t, int>> levels{{255, 30}};
  for (int v = 100; v < 170; ++v) levels.emplace_back(static_cast<uint8_t>(v), 1);
  const Measurements clipped = measure_luma(levels_image(levels));
  ASSERT_TRUE(clipped.overexposed);
  EXPECT_NEAR(*clipped.overexposed, (0.3f - 0.25f) / 0.35f, 1e-6f);
  // With 9 % at 255 the test does not run.
  levels[0].second = 9;
  for (int v = 170; v < 191; ++v) levels.emplace_back(static_cast<uint8_t>(v), 1);
  EXPECT_FALSE(measure_luma(levels_image(levels)).overexposed);
}

TEST(MeasureLuma, DarkPhotosScoreByTheirShareOfDeepShadow) {
  // 70 % at levels 0 ... 8 (30 % black, 5 % on each of 1 ... 8), 30 % spread
  // over 20 ... 49: u = (0.7 - 0.5) / 0.4.
  std::vector<std::pair<uint8_t, int>> levels{{0, 30}};
  for (int v = 1; v <= 8; ++v) levels.emplace_back(static_cast<uint8_t>(v), 5);
  for (int v = 20; v < 50; ++v) levels.emplace_back(static_cast<uint8_t>(v), 1);
  const Measurements dark = measure_luma(levels_image(levels));
  EXPECT_FALSE(dark.graphic);
  ASSERT_TRUE(dark.underexposed);
  EXPECT_NEAR(*dark.underexposed, 0.5f, 1e-6f);
  // Half in deep shadow is not underexposed (u = 0).
  EXPECT_FALSE(measure_luma(levels_image({{10, 25}, {12, 25}, {30, 25}, {40, 25}})).underexposed);
  // Nearly all in deep shadow is, unless a bright speck lifts the 99.5th
  // percentile to 170 or more.
  EXPECT_EQ(measure_luma(levels_image({{0, 34}, {3, 29}, {6, 29}, {8, 8}})).underexposed, 1.0f);
  EXPECT_FALSE(measure_luma(levels_image({{0, 33}, {3, 29}, {6, 29}, {8, 8}, {200, 1}})).underexposed);
}

TEST(MeasureLuma, WhichPartsASizeAllows) {
  const LumaImage narrow = testing::reference_pattern(41, 63, 500);
  const Measurements n = measure_luma(narrow);
  EXPECT_FALSE(n.focus);
  EXPECT_FALSE(n.soft_share);

  // Four whole tiles, but at most two focus tile positions.
  const Measurements square = measure_luma(testing::reference_pattern(42, 130, 130));
  EXPECT_FALSE(square.focus);
  EXPECT_TRUE(square.soft_share);
}

TEST(MeasureLuma, LargePhotosMeasureFocusAt1024WideAndSoftShareOnWholeTiles) {
  // Fine noise everywhere but five flat tiles in the top row; 2000 x 1500
  // holds 31 x 23 whole tiles.
  LumaImage photo = uniform(2000, 1500, 0);
  for (size_t i = 0; i < photo.pixels.size(); ++i) {
    photo.pixels[i] = static_cast<uint8_t>(testing::splitmix_value(43, i));
  }
  for (uint32_t y = 0; y < 64; ++y) {
    for (uint32_t x = 0; x < 5 * 64; ++x) photo.pixels[y * 2000 + x] = 120;
  }
  const Measurements m = measure_luma(photo);
  EXPECT_EQ(m.soft_share, 5.0f / 713.0f);
  ASSERT_TRUE(m.focus);
  EXPECT_EQ(m.focus, measure_luma(resample::resize_luma(photo, 1024, 768)).focus);
}

TEST(MeasurePhoto, MeasuresTheRec709LumaOfTheColours) {
  const Rgb8Image rgb = testing::reference_colour_pattern(44, 300, 200);
  EXPECT_EQ(measure_photo(rgb), measure_luma(badshot::luma8(rgb)));
}

TEST(FacesWorthDetecting, ExtremeExposureRulesFacesOut) {
  Measurements m;
  EXPECT_TRUE(faces_worth_detecting(m));
  m.underexposed = 0.9f;
  EXPECT_TRUE(faces_worth_detecting(m));
  m.underexposed = 0.95f;
  EXPECT_FALSE(faces_worth_detecting(m));
  m.underexposed.reset();
  m.overexposed = 0.91f;
  EXPECT_FALSE(faces_worth_detecting(m));
}

TEST(FaceSharpness, MeasuresTheBoxClippedToTheImage) {
  const LumaImage luma = testing::reference_pattern(45, 300, 200);
  // Inside: the blur score of the crop.
  EXPECT_EQ(face_sharpness(luma, 10.7f, 20.2f, 100.9f, 80.5f), blur_measure(crop_luma(luma, 10, 20, 100, 80)));
  // Starting left of the image and reaching below it: the left edge moves to
  // 0 with the width kept, the height is cut at the bottom.
  EXPECT_EQ(face_sharpness(luma, -30.0f, 120.0f, 100.0f, 200.0f), blur_measure(crop_luma(luma, 0, 120, 100, 80)));
  // Clipped below 64 either way, or beyond the image: none.
  EXPECT_FALSE(face_sharpness(luma, 250.0f, 0.0f, 100.0f, 100.0f));
  EXPECT_FALSE(face_sharpness(luma, 0.0f, 0.0f, 63.9f, 100.0f));
  EXPECT_FALSE(face_sharpness(luma, 400.0f, 400.0f, 100.0f, 100.0f));
  EXPECT_FALSE(face_sharpness(luma, 0.0f, 0.0f, -100.0f, 100.0f));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(face_sharpness(luma, nan, nan, 64.0f, 64.0f), blur_measure(crop_luma(luma, 0, 0, 64, 64)));
}

}  // namespace
}  // namespace vallix

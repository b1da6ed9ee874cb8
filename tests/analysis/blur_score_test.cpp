#include "analysis/blur_score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "analysis/resample.h"
#include "reference_runner.h"

namespace vallix {
namespace {

LumaImage uniform(uint32_t width, uint32_t height, uint8_t value) {
  return LumaImage{width, height, std::vector<uint8_t>(size_t{width} * height, value)};
}

// Fine noise in the columns [x0, x1) of a flat grey image.
LumaImage noise_in_columns(uint32_t width, uint32_t height, uint32_t x0, uint32_t x1, uint64_t seed) {
  LumaImage image = uniform(width, height, 100);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = x0; x < x1; ++x) {
      image.pixels[size_t{y} * width + x] = static_cast<uint8_t>(testing::splitmix_value(seed, y * width + x));
    }
  }
  return image;
}

TEST(BoxBlur3, AveragesTheNeighboursInsideTheImageRoundingDown) {
  const LumaImage image{3, 3, {0, 0, 0, 0, 9, 0, 0, 0, 10}};
  // Corner (0, 0): (0 + 0 + 0 + 9) / 4; edge (1, 0): 9 / 6; centre: 19 / 9;
  // corner (2, 2): (9 + 0 + 0 + 10) / 4.
  EXPECT_EQ(box_blur3(image).pixels, (std::vector<uint8_t>{2, 1, 2, 1, 2, 3, 2, 3, 4}));
  // A single row: each pixel averages itself and its one or two neighbours.
  EXPECT_EQ(box_blur3(LumaImage{4, 1, {10, 20, 31, 0}}).pixels, (std::vector<uint8_t>{15, 20, 17, 15}));
  EXPECT_EQ(box_blur3(LumaImage{1, 1, {77}}).pixels, (std::vector<uint8_t>{77}));
}

TEST(TileLaplacianScore, FourByFourHandCases) {
  // Interior Laplacians +1 and -1 (and two 0): variance exactly 0.5, which
  // counts; pixel variance 0.125 is raised to 1, so the score is 0.5.
  LumaImage b = uniform(4, 4, 100);
  b.pixels[1 * 4 + 0] = 101;
  b.pixels[1 * 4 + 3] = 99;
  EXPECT_EQ(tile_laplacian_score(b, 0, 0, 4, 4), 0.5);
  // One raised ring pixel: Laplacians 1, 0, 0, 0, variance 3/16 below 0.5.
  LumaImage bump = uniform(4, 4, 100);
  bump.pixels[1 * 4 + 0] = 101;
  EXPECT_EQ(tile_laplacian_score(bump, 0, 0, 4, 4), 0.0);
  // Regions under 3 pixels either way have no tile.
  EXPECT_EQ(tile_laplacian_score(b, 0, 0, 2, 4), 0.0);
  EXPECT_EQ(tile_laplacian_score(b, 1, 0, 4, 2), 0.0);
}

TEST(TileLaplacianScore, RemainderStripsOfTwoPixelsAreDroppedAndThreeFormATile) {
  // Texture only in columns 64 to 66.
  const LumaImage b = noise_in_columns(67, 64, 64, 67, 5);
  EXPECT_EQ(tile_laplacian_score(b, 0, 0, 66, 64), 0.0);
  EXPECT_GT(tile_laplacian_score(b, 0, 0, 67, 64), 0.0);
  // The same along the rows, on the turned image.
  LumaImage turned = uniform(64, 67, 0);
  for (uint32_t y = 0; y < 67; ++y) {
    for (uint32_t x = 0; x < 64; ++x) turned.pixels[y * 64 + x] = b.pixels[x * 67 + y];
  }
  EXPECT_EQ(tile_laplacian_score(turned, 0, 0, 64, 66), 0.0);
  EXPECT_GT(tile_laplacian_score(turned, 0, 0, 64, 67), 0.0);
}

TEST(TileLaplacianScore, ReadsTheThirdBestTileOrTheLastOfFewer) {
  // Five textured 64 x 64 tiles side by side with different contrast.
  LumaImage b = uniform(320, 64, 100);
  for (uint32_t y = 0; y < 64; ++y) {
    for (uint32_t x = 0; x < 320; ++x) {
      const uint64_t amplitude = 8 + 12 * (x / 64);
      b.pixels[y * 320 + x] = static_cast<uint8_t>(60 + testing::splitmix_value(9, y * 320 + x) % amplitude);
    }
  }
  std::vector<double> single;
  for (uint32_t t = 0; t < 5; ++t) single.push_back(tile_laplacian_score(b, t * 64, 0, t * 64 + 64, 64));
  for (double v : single) ASSERT_GT(v, 0.0);
  std::vector<double> sorted = single;
  std::sort(sorted.begin(), sorted.end(), std::greater<>());
  EXPECT_EQ(tile_laplacian_score(b, 0, 0, 320, 64), sorted[2]);
  EXPECT_EQ(tile_laplacian_score(b, 0, 0, 128, 64), std::min(single[0], single[1]));
}

TEST(BlurMeasure, ImagesWithoutTextureOrRoomScoreZero) {
  EXPECT_EQ(blur_measure(noise_in_columns(2, 50, 0, 2, 1)), 0.0);
  EXPECT_EQ(blur_measure(noise_in_columns(50, 2, 0, 50, 1)), 0.0);
  EXPECT_EQ(blur_measure(noise_in_columns(3, 3, 0, 3, 1)), 0.0);
  EXPECT_EQ(blur_measure(uniform(300, 200, 140)), 0.0);
  EXPECT_EQ(blur_measure(noise_in_columns(4000, 1, 0, 4000, 1)), 0.0);  // measured at 1024 x 1
}

TEST(BlurMeasure, WideImagesAreMeasuredAt1024PixelsWide) {
  const LumaImage wide = testing::reference_pattern(3, 2048, 1000);
  const double score = blur_measure(wide);
  EXPECT_GT(score, 0.0);
  EXPECT_EQ(score, blur_measure(resample::resize_luma(wide, 1024, 500)));
  // Exactly 1024 wide is measured as it is.
  const LumaImage exact = testing::reference_pattern(4, 1024, 300);
  const LumaImage blurred = box_blur3(exact);
  const double whole = tile_laplacian_score(blurred, 0, 0, 1024, 300);
  const double centre = tile_laplacian_score(blurred, 230, 67, 230 + 563, 67 + 165);
  EXPECT_EQ(blur_measure(exact), centre > 0 ? std::min(whole, 1.4 * centre) : whole);
}

TEST(BlurMeasure, AFlatCentreKeepsTheWholeImageScore) {
  // 256 x 256: the centre region is columns and rows 58 to 197; texture lies
  // only left of column 40.
  const LumaImage image = noise_in_columns(256, 256, 0, 40, 2);
  const double whole = tile_laplacian_score(box_blur3(image), 0, 0, 256, 256);
  EXPECT_GT(whole, 0.0);
  EXPECT_EQ(blur_measure(image), whole);
}

TEST(LaplacianVariance, IsTheSingleTileValueWithTheTileBlurredOnItsOwn) {
  const LumaImage image = testing::reference_pattern(21, 200, 150);
  for (uint32_t y0 : {0u, 37u, 86u}) {
    for (uint32_t x0 : {0u, 64u, 136u}) {
      LumaImage tile = uniform(64, 64, 0);
      for (uint32_t y = 0; y < 64; ++y) {
        std::copy_n(&image.pixels[(y0 + y) * 200 + x0], 64, &tile.pixels[y * 64]);
      }
      const LaplacianVariance cut = laplacian_variance(tile);
      EXPECT_EQ(cut.score, tile_laplacian_score(box_blur3(tile), 0, 0, 64, 64));
      const LaplacianVariance in_place = laplacian_variance(image, x0, y0);
      EXPECT_EQ(in_place.score, cut.score);
      EXPECT_EQ(in_place.mean, cut.mean);
    }
  }
  // Noise, a checkerboard of 0 and 255 and white: the largest sums the blur
  // and the Laplacian meet, and every level in between.
  LumaImage checkerboard = uniform(64, 64, 0);
  for (size_t i = 0; i < checkerboard.pixels.size(); ++i) checkerboard.pixels[i] = (i / 64 + i % 64) % 2 ? 255 : 0;
  for (const LumaImage& tile : {noise_in_columns(64, 64, 0, 64, 5), checkerboard, uniform(64, 64, 255)}) {
    const LaplacianVariance fast = laplacian_variance(tile);
    const LumaImage blurred = box_blur3(tile);
    EXPECT_EQ(fast.score, tile_laplacian_score(blurred, 0, 0, 64, 64));
  }
  const LaplacianVariance flat = laplacian_variance(uniform(64, 64, 30));
  EXPECT_EQ(flat.score, 0.0);
  EXPECT_EQ(flat.mean, 0.0);
  // A one-pixel dot in the middle: the blur spreads it to a 3 x 3 block of
  // 2 (18 / 9), whose Laplacians sum to 0.
  LumaImage dot = uniform(64, 64, 0);
  dot.pixels[32 * 64 + 32] = 18;
  EXPECT_EQ(laplacian_variance(dot).mean, 0.0);
}

}  // namespace
}  // namespace vallix

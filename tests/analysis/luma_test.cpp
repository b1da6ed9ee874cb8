/*
 * Checks the conversion from RGB to 8-bit luma, first on a few colours worked out by hand, then on
 * every 24-bit colour against the integer formula with weights 2126, 7152 and 722 over 10000.
 */
#include "analysis/luma.h"

#include <gtest/gtest.h>

namespace vallix::badshot {
namespace {

TEST(Luma8, WeighsRec709InIntegersRoundingDown) {
  const Rgb8Image image{6, 1, {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 1, 1, 10, 20, 30}};
  // White, red, green, blue, (1, 1, 1) = 10000 / 10000, and
  // (21260 + 143040 + 21660) / 10000 = 18.596.
  EXPECT_EQ(luma8(image), (LumaImage{6, 1, {255, 54, 182, 18, 1, 18}}));
  EXPECT_EQ(luma8(Rgb8Image{0, 3, {}}), (LumaImage{0, 3, {}}));
}

TEST(Luma8, EveryColourMatchesTheIntegerFormula) {
  // 4096 x 4096 is 2^24 pixels, one for each colour: pixel 0x010203 holds red 1, green 2, blue 3.
  Rgb8Image all{4096, 4096, std::vector<uint8_t>(size_t{4096} * 4096 * 3)};
  for (uint32_t i = 0; i < 4096u * 4096u; ++i) {
    all.pixels[size_t{i} * 3] = static_cast<uint8_t>(i >> 16);
    all.pixels[size_t{i} * 3 + 1] = static_cast<uint8_t>(i >> 8);
    all.pixels[size_t{i} * 3 + 2] = static_cast<uint8_t>(i);
  }
  const LumaImage luma = luma8(all);
  for (uint32_t i = 0; i < 4096u * 4096u; ++i) {
    const uint32_t expected = (2126 * (i >> 16) + 7152 * ((i >> 8) & 255) + 722 * (i & 255)) / 10000;
    ASSERT_EQ(luma.pixels[i], expected) << "RGB " << (i >> 16) << " " << ((i >> 8) & 255) << " " << (i & 255);
  }
}

}  // namespace
}  // namespace vallix::badshot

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

}  // namespace
}  // namespace vallix::badshot

#include "analysis/catmull_rom_resize.h"

#include <gtest/gtest.h>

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
  for (int x = 4; x < 28; ++x) EXPECT_NEAR(twice.pixels[x], (x + 0.5) / 2 * 16 - 8, 1.0) << x;
  EXPECT_TRUE(resize_catmull_rom(flat, 0, 3).pixels.empty());
}

}  // namespace
}  // namespace vallix

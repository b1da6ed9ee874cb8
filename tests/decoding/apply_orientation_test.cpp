#include <gtest/gtest.h>

#include "decoding/orientation.h"

namespace vallix {
namespace {

// A 3 x 2 luma image whose samples name their position: row-major 1..6.
//   1 2 3
//   4 5 6
DecodedImage numbered() { return LumaImage{3, 2, {1, 2, 3, 4, 5, 6}}; }

TEST(ApplyOrientation, FollowsTheTable) {
  struct Case {
    uint16_t orientation;
    uint32_t w, h;
    std::vector<uint8_t> out;
  } cases[] = {
      {1, 3, 2, {1, 2, 3, 4, 5, 6}},
      {0, 3, 2, {1, 2, 3, 4, 5, 6}},
      {9, 3, 2, {1, 2, 3, 4, 5, 6}},
      {2, 3, 2, {3, 2, 1, 6, 5, 4}},  // mirror left-right
      {3, 3, 2, {6, 5, 4, 3, 2, 1}},  // rotate 180
      {4, 3, 2, {4, 5, 6, 1, 2, 3}},  // mirror top-bottom
      {5, 2, 3, {1, 4, 2, 5, 3, 6}},  // transpose
      {6, 2, 3, {4, 1, 5, 2, 6, 3}},  // rotate 90 clockwise
      {7, 2, 3, {6, 3, 5, 2, 4, 1}},  // transverse
      {8, 2, 3, {3, 6, 2, 5, 1, 4}},  // rotate 270 clockwise
  };
  for (const auto& c : cases) {
    DecodedImage out = apply_orientation(numbered(), c.orientation);
    EXPECT_EQ(out.width, c.w) << c.orientation;
    EXPECT_EQ(out.height, c.h) << c.orientation;
    EXPECT_EQ(out.u8(), c.out) << c.orientation;
  }
}

TEST(ApplyOrientation, KeepsMultiChannelPixelsTogether) {
  // 2 x 1 RGBA16: pixel A then pixel B; a quarter turn stacks them, B on top.
  DecodedImage image(2, 1, PixelLayout::Rgba16, std::vector<uint16_t>{1, 2, 3, 4, 10, 20, 30, 40});
  DecodedImage out = apply_orientation(image, 8);
  EXPECT_EQ(out.layout, PixelLayout::Rgba16);
  EXPECT_EQ(out.width, 1u);
  EXPECT_EQ(out.height, 2u);
  EXPECT_EQ(out.u16(), (std::vector<uint16_t>{10, 20, 30, 40, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace vallix

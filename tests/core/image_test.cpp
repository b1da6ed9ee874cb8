/*
 * Checks on tiny images with hand-computed samples how a working image becomes a DecodedImage and
 * how to_rgb8 and to_luma8 reduce several layouts to 8-bit pixels.
 */
#include "core/image.h"

#include <gtest/gtest.h>

namespace vallix {
namespace {

TEST(ImageTypes, WorkingImagesConvertIntoDecodedImages) {
  DecodedImage luma = LumaImage{2, 1, {7, 9}};
  EXPECT_EQ(luma.layout, PixelLayout::Luma8);
  EXPECT_EQ(luma.u8(), (std::vector<uint8_t>{7, 9}));
  DecodedImage rgb = Rgb8Image{1, 1, {1, 2, 3}};
  EXPECT_EQ(rgb.layout, PixelLayout::Rgb8);
  EXPECT_EQ(rgb.sample_count(), 3u);
  // 30000 x 30000 pixels of 8 bytes need more than 32 bits, so the size must be computed in 64.
  EXPECT_EQ(image_byte_size(30000, 30000, PixelLayout::Rgba16), 7200000000ull);
}

TEST(ImageTypes, ToRgb8ScalesDropsAlphaAndSpreadsLuma) {
  // 32896 is 128 * 257 and so becomes exactly 128; the alpha of 0 beside the first sample must not
  // darken its white.
  DecodedImage grey16(2, 1, PixelLayout::LumaAlpha16, std::vector<uint16_t>{65535, 0, 32896, 65535});
  EXPECT_EQ(to_rgb8(grey16).pixels, (std::vector<uint8_t>{255, 255, 255, 128, 128, 128}));
  DecodedImage f(1, 1, PixelLayout::Rgba32F, std::vector<float>{-1.0f, 0.5f, 2.0f, 0.0f});
  EXPECT_EQ(to_rgb8(f).pixels, (std::vector<uint8_t>{0, 128, 255}));
  DecodedImage rgba(1, 1, PixelLayout::Rgba8, std::vector<uint8_t>{10, 20, 30, 0});
  EXPECT_EQ(to_rgb8(std::move(rgba)).pixels, (std::vector<uint8_t>{10, 20, 30}));
}

TEST(ImageTypes, ToLuma8WeighsColourAndKeepsLuma) {
  DecodedImage rgb = Rgb8Image{3, 1, {255, 0, 0, 0, 255, 0, 255, 255, 255}};
  // 0.2126 * 255 = 54.2 and 0.7152 * 255 = 182.4 both round down.
  EXPECT_EQ(to_luma8(rgb).pixels, (std::vector<uint8_t>{54, 182, 255}));
  DecodedImage luma = LumaImage{1, 1, {77}};
  EXPECT_EQ(to_luma8(luma).pixels, (std::vector<uint8_t>{77}));
}

}  // namespace
}  // namespace vallix

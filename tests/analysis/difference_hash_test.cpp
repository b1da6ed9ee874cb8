#include "analysis/difference_hash.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <fstream>
#include <sstream>

#include "reference_runner.h"
#include "support/temp_dir.h"

namespace vallix {
namespace {

Rgb8Image grey(uint32_t width, uint32_t height, const std::function<uint8_t(uint32_t, uint32_t)>& level) {
  Rgb8Image image{width, height, std::vector<uint8_t>(size_t{width} * height * 3)};
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t v = level(x, y);
      uint8_t* p = &image.pixels[(size_t{y} * width + x) * 3];
      p[0] = p[1] = p[2] = v;
    }
  }
  return image;
}

TEST(DifferenceHash, GradientsSetEveryStepBitOrNone) {
  const u128 all_steps = (u128{1} << 96) - 1;
  const auto brighter = [](uint32_t x, uint32_t y) { return static_cast<uint8_t>(5 + 10 * x + 12 * y); };
  EXPECT_EQ(difference_hash(grey(9, 9, brighter)), all_steps);
  const auto darker = [&](uint32_t x, uint32_t y) { return static_cast<uint8_t>(255 - brighter(x, y)); };
  const std::optional<u128> zero = difference_hash(grey(9, 9, darker));
  ASSERT_TRUE(zero.has_value());  // a present hash of value 0
  EXPECT_EQ(*zero, u128{0});
}

TEST(DifferenceHash, FlatImagesHaveNoHash) {
  EXPECT_FALSE(difference_hash(grey(9, 9, [](uint32_t, uint32_t) { return uint8_t{90}; })));
  EXPECT_FALSE(difference_hash(grey(640, 480, [](uint32_t, uint32_t) { return uint8_t{200}; })));
  EXPECT_FALSE(turned_hashes(grey(640, 480, [](uint32_t, uint32_t) { return uint8_t{200}; })));
}

TEST(DifferenceHash, VarianceExactlySixPassesTheGate) {
  // Rows 0-2 at 136, rows 3-5 at 130, rows 6-8 at 133. The luma of each of
  // these greys (and of 135) is exact in double precision, so the mean is 133
  // and the variance (27 x 9 + 27 x 9) / 81 = 6 exactly.
  auto level = [](uint32_t, uint32_t y) { return uint8_t(y < 3 ? 136 : y < 6 ? 130 : 133); };
  const std::optional<u128> hash = difference_hash(grey(9, 9, level));
  ASSERT_TRUE(hash.has_value());
  // Equal neighbours give 0 bits (the comparisons are strict), and 130 under
  // 136 is darker: the hash is 0.
  EXPECT_EQ(*hash, u128{0});
  // One pixel a level lower brings the variance below 6.
  Rgb8Image lower = grey(9, 9, level);
  lower.pixels[0] = lower.pixels[1] = lower.pixels[2] = 135;
  EXPECT_FALSE(difference_hash(lower));
}

TEST(DifferenceHash, ColourBitsComeFromTheFourByFourCopy) {
  // 4 x 4 pixels: red, green, blue, grey, white, black, then a warm orange
  // (G + 8 < R and B + 8 < G) and a colour with R = G + 8 (not strictly more).
  const uint8_t colours[8][3] = {{255, 0, 0},     {0, 255, 0},   {0, 0, 255},  {128, 128, 128},
                                 {255, 255, 255}, {0, 0, 0},     {250, 120, 10}, {108, 100, 100}};
  Rgb8Image image{4, 4, std::vector<uint8_t>(48)};
  for (int p = 0; p < 16; ++p) {
    for (int c = 0; c < 3; ++c) image.pixels[p * 3 + c] = colours[p % 8][c];
  }
  const std::optional<u128> hash = difference_hash(image);
  ASSERT_TRUE(hash.has_value());
  const auto colour_bits = static_cast<uint32_t>(*hash >> 96);
  // Per pixel: bit 2p is red over green, bit 2p + 1 green over blue.
  const uint32_t expected_pairs[8] = {0b01, 0b10, 0b00, 0b00, 0b00, 0b00, 0b11, 0b00};
  uint32_t expected = 0;
  for (int p = 0; p < 16; ++p) expected |= expected_pairs[p % 8] << (2 * p);
  EXPECT_EQ(colour_bits, expected);
}

// --- turned hashes against ImageMagick's rotation -------------------------------

void write_ppm(const std::string& path, const Rgb8Image& image) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << image.width << " " << image.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
}

Rgb8Image read_ppm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  uint32_t width = 0, height = 0, top = 0;
  in >> magic >> width >> height >> top;
  in.get();
  Rgb8Image image{width, height, std::vector<uint8_t>(size_t{width} * height * 3)};
  in.read(reinterpret_cast<char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
  EXPECT_EQ(magic, "P6");
  EXPECT_EQ(top, 255u);
  return image;
}

TEST(TurnedHashes, EqualTheHashesOfTheFixtureRotatedByImageMagick) {
  const char* convert = "/usr/bin/convert";
  ASSERT_EQ(access(convert, X_OK), 0) << "ImageMagick is a test dependency";
  testing::TempDir dir;
  const Rgb8Image fixture = testing::reference_colour_pattern(31, 128, 128);
  write_ppm(dir / "fixture.ppm", fixture);
  const std::optional<std::array<u128, 3>> turned = turned_hashes(fixture);
  ASSERT_TRUE(turned.has_value());
  const int degrees[3] = {90, 180, 270};
  for (int i = 0; i < 3; ++i) {
    const std::string out = dir / ("turned" + std::to_string(degrees[i]) + ".ppm");
    const std::string command = std::string(convert) + " '" + (dir / "fixture.ppm") + "' -rotate " +
                                std::to_string(degrees[i]) + " '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Rgb8Image rotated = read_ppm(out);
    ASSERT_EQ(rotated.width, 128u);
    EXPECT_EQ(difference_hash(rotated), (*turned)[i]) << degrees[i] << " degrees";
  }
  // A turned copy is a different picture: its hash differs from the photo's.
  EXPECT_NE(difference_hash(fixture), (*turned)[0]);
}

}  // namespace
}  // namespace vallix

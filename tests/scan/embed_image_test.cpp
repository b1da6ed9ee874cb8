// Embedding photo files: decoding by extension, quarter turns, and the
// failures that give no embedding, with the stand-in embedder.
#include "scan/embed_image.h"

#include <gtest/gtest.h>

#include "support/model_fixtures.h"
#include "support/photo_fixtures.h"
#include "support/temp_dir.h"

namespace vallix {
namespace {

using testing::read_file;
using testing::standin_model;
using testing::TempDir;

// A 288 x 288 picture whose 72 x 72 cells each hold their own brightest
// pixel, so the stand-in embedder's 4 x 4 cells all differ.
Rgb8Image cell_fixture() {
  Rgb8Image image{288, 288, std::vector<uint8_t>(288 * 288 * 3, 0)};
  for (uint32_t y = 0; y < 288; ++y) {
    for (uint32_t x = 0; x < 288; ++x) {
      const uint32_t cell = (y / 72) * 4 + x / 72;
      uint8_t* p = &image.pixels[(size_t{y} * 288 + x) * 3];
      const bool peak = (x % 72 == (cell * 7) % 72) && (y % 72 == (cell * 11) % 72);
      p[0] = static_cast<uint8_t>(peak ? 40 + cell * 13 : (x * 3 + y) % 37);
      p[1] = static_cast<uint8_t>(peak ? 250 - cell * 9 : (x + y * 5) % 41);
      p[2] = static_cast<uint8_t>(peak ? 17 * cell : (x ^ y) % 29);
    }
  }
  return image;
}

class EmbedImage : public ::testing::Test {
 protected:
  // One fixture file for the suite: writing it takes a Python start.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    png_ = *dir_ / "cells.png";
    written_ = testing::save_png(cell_fixture(), png_);
  }
  static void TearDownTestSuite() { delete dir_; }
  void SetUp() override {
    ASSERT_TRUE(written_) << "could not write " << png_;
    pool_ = build_session_pool(standin_model("embedder.onnx"));
    ASSERT_NE(pool_, nullptr);
  }
  static inline TempDir* dir_ = nullptr;
  static inline std::string png_;
  static inline bool written_ = false;
  SharedSessionPool pool_;
};

TEST_F(EmbedImage, UnitLengthAndTurnsCountModuloFour) {
  auto upright = embed_image(*pool_, png_, 0);
  ASSERT_TRUE(upright.has_value());
  ASSERT_EQ(upright->size(), 48u);
  float length = 0.0f;
  for (float v : *upright) length += v * v;
  EXPECT_NEAR(length, 1.0f, 1e-6f);
  EXPECT_EQ(embed_image(*pool_, png_, 4), upright);
  EXPECT_EQ(embed_image(*pool_, png_, 5), embed_image(*pool_, png_, 1));
}

TEST_F(EmbedImage, AQuarterTurnPermutesTheCellsExactly) {
  auto upright = embed_image(*pool_, png_, 0);
  auto turned = embed_image(*pool_, png_, 1);
  auto half = embed_image(*pool_, png_, 2);
  ASSERT_TRUE(upright && turned && half);
  // Turned clockwise, cell (row r, column c) moves to (row c, column 3 - r);
  // a half turn moves it to (3 - r, 3 - c).
  for (int ch = 0; ch < 3; ++ch) {
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) {
        const float value = (*upright)[ch * 16 + r * 4 + c];
        EXPECT_EQ((*turned)[ch * 16 + c * 4 + (3 - r)], value) << ch << r << c;
        EXPECT_EQ((*half)[ch * 16 + (3 - r) * 4 + (3 - c)], value) << ch << r << c;
      }
    }
  }
  EXPECT_NE(*turned, *upright);
}

TEST_F(EmbedImage, FilesAndModelsThatGiveNone) {
  const std::string bytes = read_file(png_);
  // HEIF and camera RAW files are not for the general decoder, whatever they hold.
  EXPECT_FALSE(embed_image(*pool_, dir_->write("cells.heic", bytes), 0).has_value());
  EXPECT_FALSE(embed_image(*pool_, dir_->write("cells.cr2", bytes), 0).has_value());
  // The format follows the extension, in any letter case.
  EXPECT_TRUE(embed_image(*pool_, dir_->write("cells.PNG", bytes), 0).has_value());
  EXPECT_FALSE(embed_image(*pool_, dir_->write("cells.jpg", bytes), 0).has_value());
  EXPECT_FALSE(embed_image(*pool_, *dir_ / "missing.png", 0).has_value());
  EXPECT_FALSE(embed_image(*pool_, dir_->write("broken.png", bytes.substr(0, 100)), 0).has_value());

  SharedSessionPool half_precision = build_session_pool(standin_model("embedder_float16.onnx"));
  ASSERT_NE(half_precision, nullptr);
  EXPECT_FALSE(embed_image(*half_precision, png_, 0).has_value());
}

}  // namespace
}  // namespace vallix

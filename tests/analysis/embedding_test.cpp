// The image embedding of a decoded image: model input, normalisation and the
// stand-in embedder's response to turned pictures.
#include "analysis/embedding.h"

#include <cmath>

#include <gtest/gtest.h>

#include "model_fixtures.h"

namespace vallix {
namespace {

using testing::standin_model;

// A 288 x 288 picture whose 72 x 72 cells each hold their own brightest
// pixel, so the stand-in embedder's 4 x 4 cells differ from one another.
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

// The picture turned a quarter turn clockwise: the top-left pixel goes to the top-right corner.
Rgb8Image quarter_turn(const Rgb8Image& image) {
  Rgb8Image out{image.height, image.width, std::vector<uint8_t>(image.pixels.size())};
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint32_t nx = image.height - 1 - y;
      const uint32_t ny = x;
      for (int c = 0; c < 3; ++c) {
        out.pixels[(size_t{ny} * out.width + nx) * 3 + c] = image.pixels[(size_t{y} * image.width + x) * 3 + c];
      }
    }
  }
  return out;
}

TEST(EmbeddingInput, NormalisesPlanarRgbFromEveryLayout) {
  const DecodedImage red(Rgb8Image{2, 2, {255, 0, 51, 255, 0, 51, 255, 0, 51, 255, 0, 51}});
  const std::vector<float> input = embedding_input(red);
  ASSERT_EQ(input.size(), 3u * 288 * 288);
  EXPECT_EQ(input[0], (1.0f - 0.485f) / 0.229f);
  EXPECT_EQ(input[288 * 288], (0.0f - 0.456f) / 0.224f);
  EXPECT_EQ(input[2 * 288 * 288 + 5000], (51.0f / 255.0f - 0.406f) / 0.225f);

  // Grey goes into all three channels; 16-bit samples become (v + 128) / 257.
  const DecodedImage grey(LumaImage{1, 1, {128}});
  const DecodedImage deep(1, 1, PixelLayout::Luma16, std::vector<uint16_t>{32896});  // 128 * 257
  for (const DecodedImage* image : {&grey, &deep}) {
    const std::vector<float> planes = embedding_input(*image);
    EXPECT_EQ(planes[7], (128.0f / 255.0f - 0.485f) / 0.229f);
    EXPECT_EQ(planes[288 * 288 + 7], (128.0f / 255.0f - 0.456f) / 0.224f);
  }
  // A float sample that is not a number counts as full intensity.
  const DecodedImage nan(1, 1, PixelLayout::Rgb32F, std::vector<float>{NAN, 0.5f, 2.0f});
  const std::vector<float> floats = embedding_input(nan);
  EXPECT_EQ(floats[0], (1.0f - 0.485f) / 0.229f);
  EXPECT_EQ(floats[288 * 288], (128.0f / 255.0f - 0.456f) / 0.224f);
  EXPECT_EQ(floats[2 * 288 * 288], (1.0f - 0.406f) / 0.225f);
}

TEST(NormaliseEmbedding, UnitLengthAndZerosStayZeros) {
  std::vector<float> values{3.0f, 4.0f};
  normalise_embedding(values);
  EXPECT_EQ(values, (std::vector<float>{0.6f, 0.8f}));
  std::vector<float> zeros(5, 0.0f);
  normalise_embedding(zeros);
  EXPECT_EQ(zeros, std::vector<float>(5, 0.0f));
  std::vector<float> empty;
  normalise_embedding(empty);
  EXPECT_TRUE(empty.empty());
}

TEST(EmbedDecoded, UnitLengthAndAQuarterTurnPermutesTheCells) {
  SharedSessionPool pool = build_session_pool(standin_model("embedder.onnx"));
  ASSERT_NE(pool, nullptr);
  const Rgb8Image picture = cell_fixture();
  auto upright = embed_decoded(*pool, DecodedImage(Rgb8Image(picture)));
  auto turned = embed_decoded(*pool, DecodedImage(quarter_turn(picture)));
  ASSERT_TRUE(upright.has_value());
  ASSERT_TRUE(turned.has_value());
  ASSERT_EQ(upright->size(), 48u);  // 3 channels x 4 x 4 cells
  float length = 0.0f;
  for (float v : *upright) length += v * v;
  EXPECT_NEAR(length, 1.0f, 1e-6f);
  // Cell (row r, column c) moves to (row c, column 3 - r).
  for (int ch = 0; ch < 3; ++ch) {
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) {
        EXPECT_EQ((*turned)[ch * 16 + c * 4 + (3 - r)], (*upright)[ch * 16 + r * 4 + c]) << ch << r << c;
      }
    }
  }
  EXPECT_NE(*turned, *upright);
}

TEST(EmbedDecoded, UnusableModelsGiveNone) {
  const DecodedImage picture(cell_fixture());
  for (const char* name : {"embedder_float16.onnx", "embedder_two_inputs.onnx", "embedder_no_outputs.onnx",
                           "face_fixed.onnx"}) {
    SharedSessionPool pool = build_session_pool(standin_model(name));
    if (!pool) continue;  // a model the runtime refuses gives no pool at all
    EXPECT_FALSE(embed_decoded(*pool, picture).has_value()) << name;
  }
}

}  // namespace
}  // namespace vallix

// The image embedding of a decoded image: model input, normalisation and the
// stand-in embedder's response to turned pictures.
#include "analysis/embedding.h"

#include <cmath>

#include <gtest/gtest.h>

#include "support/model_fixtures.h"

namespace vallix {
namespace {

using testing::standin_model;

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

TEST(EmbeddingInput, EveryByteValueOfEveryChannel) {
  // A picture of the model's own size is not resized: each output is the
  // formula applied to its pixel's byte.
  Rgb8Image picture{288, 288, std::vector<uint8_t>(288 * 288 * 3)};
  for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = static_cast<uint8_t>(i * 7 + i / 3);
  const std::vector<float> input = embedding_input(DecodedImage(picture));
  const float mean[3] = {0.485f, 0.456f, 0.406f};
  const float deviation[3] = {0.229f, 0.224f, 0.225f};
  for (size_t p = 0; p < 288 * 288; ++p)
    for (size_t c = 0; c < 3; ++c)
      ASSERT_EQ(input[c * 288 * 288 + p],
                (static_cast<float>(picture.pixels[3 * p + c]) / 255.0f - mean[c]) / deviation[c])
          << p << " " << c;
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

TEST(EmbedDecoded, UnitLengthOutput) {
  SharedSessionPool pool = build_session_pool(standin_model("embedder.onnx"));
  ASSERT_NE(pool, nullptr);
  auto embedding = embed_decoded(
      *pool, DecodedImage(Rgb8Image{3, 2, {9, 200, 40, 1, 2, 3, 250, 250, 0, 7, 8, 9, 90, 0, 30, 60, 61, 62}}));
  ASSERT_TRUE(embedding.has_value());
  ASSERT_EQ(embedding->size(), 48u);  // 3 channels x 4 x 4 cells
  float length = 0.0f;
  for (float v : *embedding) length += v * v;
  EXPECT_NEAR(length, 1.0f, 1e-6f);
}

TEST(EmbedDecoded, UnusableModelsGiveNone) {
  const DecodedImage picture(Rgb8Image{1, 1, {10, 20, 30}});
  for (const char* name :
       {"embedder_float16.onnx", "embedder_two_inputs.onnx", "embedder_no_outputs.onnx", "face_fixed.onnx"}) {
    SharedSessionPool pool = build_session_pool(standin_model(name));
    if (!pool) continue;  // a model the runtime refuses gives no pool at all
    EXPECT_FALSE(embed_decoded(*pool, picture).has_value()) << name;
  }
}

}  // namespace
}  // namespace vallix

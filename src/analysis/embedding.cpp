// Embedding a decoded image with the similarity model (see embedding.h).
#include "analysis/embedding.h"

#include <algorithm>
#include <cmath>

#include "analysis/resample.h"
#include "analysis/run_session.h"

namespace vallix {

std::vector<float> embedding_input(const DecodedImage& image) {
  constexpr size_t plane = size_t{kEmbeddingInputSide} * kEmbeddingInputSide;
  // Resampling comes first, in the image's own layout, so to_rgb8 has only 288 x 288 pixels to
  // convert.
  DecodedImage resized = resample::resize_triangle(image, kEmbeddingInputSide, kEmbeddingInputSide);
  const Rgb8Image rgb = to_rgb8(std::move(resized));
  constexpr float mean[3] = {0.485f, 0.456f, 0.406f};
  constexpr float deviation[3] = {0.229f, 0.224f, 0.225f};
  // A byte has 256 values: each channel's normalised values are worked out
  // once, with the very same operations, and looked up for every pixel.
  float table[3][256];
  // Red level 0 becomes (0 - 0.485) / 0.229, about -2.118, and red level 255 becomes (1 - 0.485) /
  // 0.229, about 2.249.
  for (size_t c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v) table[c][v] = (static_cast<float>(v) / 255.0f - mean[c]) / deviation[c];
  // One plane is 82944 floats, so the three plane pointers below split 248832 floats without a
  // gap.
  std::vector<float> input(3 * plane);
  float* red = input.data();
  float* green = red + plane;
  float* blue = green + plane;
  const uint8_t* in = rgb.pixels.data();
  for (size_t i = 0; i < plane; ++i, in += 3) {
    red[i] = table[0][in[0]];
    green[i] = table[1][in[1]];
    blue[i] = table[2][in[2]];
  }
  return input;
}

void normalise_embedding(std::vector<float>& values) {
  float sum = 0.0f;
  for (float v : values) sum += v * v;
  // The floor keeps the division defined for an all-zero list. For the values 3 and 4 the sum is
  // 25 and the length 5, giving 0.6 and 0.8.
  const float length = std::max(std::sqrt(sum), 1e-9f);
  for (float& v : values) v /= length;
}

std::optional<Embedding> embed_decoded(SessionPool& pool, const DecodedImage& image) {
  const std::vector<float> input = embedding_input(image);
  const auto outputs = nn::run_session(pool, input, {1, 3, kEmbeddingInputSide, kEmbeddingInputSide});
  // The name list must be known to hold an entry before front() is called on it below.
  if (!outputs || pool.output_names.empty()) return std::nullopt;
  auto it = outputs->find(pool.output_names.front());
  if (it == outputs->end()) return std::nullopt;
  Embedding embedding = std::move(it->second);
  normalise_embedding(embedding);
  return embedding;
}

}  // namespace vallix

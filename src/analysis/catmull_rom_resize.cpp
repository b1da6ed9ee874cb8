#include "analysis/catmull_rom_resize.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vallix {
namespace {

// The source window and normalised weights of every output sample of an axis.
struct Taps {
  std::vector<uint32_t> first;  // per output sample
  std::vector<uint32_t> count;  // per output sample
  std::vector<size_t> offset;   // into weights
  std::vector<float> weights;
};

Taps axis_taps(uint32_t source, uint32_t target) {
  Taps taps;
  const float scale = static_cast<float>(source) / static_cast<float>(target);
  const float ratio = std::max(scale, 1.0f);
  const float support = 2.0f * ratio;
  for (uint32_t i = 0; i < target; ++i) {
    const float centre = (static_cast<float>(i) + 0.5f) * scale;
    const int64_t lo = std::clamp<int64_t>(static_cast<int64_t>(std::floor(centre - support)), 0, source - 1);
    const int64_t hi = std::clamp<int64_t>(static_cast<int64_t>(std::ceil(centre + support)), lo + 1, source);
    const size_t offset = taps.weights.size();
    float sum = 0.0f;
    for (int64_t k = lo; k < hi; ++k) {
      const float w = catmull_rom((static_cast<float>(k) + 0.5f - centre) / ratio);
      taps.weights.push_back(w);
      sum += w;
    }
    if (sum != 0.0f)
      for (size_t k = offset; k < taps.weights.size(); ++k) taps.weights[k] /= sum;
    taps.first.push_back(static_cast<uint32_t>(lo));
    taps.count.push_back(static_cast<uint32_t>(hi - lo));
    taps.offset.push_back(offset);
  }
  return taps;
}

// Samples of a row summed side by side in the column pass.
constexpr uint32_t kBlock = 16;

// Rounded half away from zero. The fraction v - trunc(v) is exact for these
// values, so this equals std::round without a library call per sample.
uint8_t to_u8(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  const auto whole = static_cast<uint32_t>(v);
  return static_cast<uint8_t>(whole + (v - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}

// One output row's column pass: the source columns filtered into `out` (sw
// samples). Each sample is summed from 0 over the taps in tap order, as a
// plain loop would; only the samples of a block are worked side by side, in
// registers, so the compiler can use vector instructions (the 8-bit source
// could otherwise alias the row being written).
void filter_columns(const uint8_t* first, uint32_t sw, const float* w, uint32_t count, float* out) {
  uint32_t x = 0;
  for (; x + kBlock <= sw; x += kBlock) {
    float sum[kBlock] = {};
    for (uint32_t k = 0; k < count; ++k) {
      const uint8_t* in = first + size_t{k} * sw + x;
      for (uint32_t j = 0; j < kBlock; ++j) sum[j] += static_cast<float>(in[j]) * w[k];
    }
    for (uint32_t j = 0; j < kBlock; ++j) out[x + j] = sum[j];
  }
  for (; x < sw; ++x) {
    float sum = 0.0f;
    for (uint32_t k = 0; k < count; ++k) sum += static_cast<float>(first[size_t{k} * sw + x]) * w[k];
    out[x] = sum;
  }
}

}  // namespace

float catmull_rom(float t) {
  const float a = std::fabs(t);
  if (a < 1.0f) return (9.0f * a * a * a - 15.0f * a * a + 6.0f) / 6.0f;
  if (a < 2.0f) return (-3.0f * a * a * a + 15.0f * a * a - 24.0f * a + 12.0f) / 6.0f;
  return 0.0f;
}

LumaImage resize_catmull_rom(const LumaImage& image, uint32_t width, uint32_t height) {
  if (width == 0 || height == 0) return LumaImage{width, height, {}};
  if (image.width == 0 || image.height == 0)
    return LumaImage{width, height, std::vector<uint8_t>(size_t{width} * height, 0)};
  const uint32_t sw = image.width;
  const Taps vertical = axis_taps(image.height, height);
  const Taps horizontal = axis_taps(sw, width);
  LumaImage out{width, height, std::vector<uint8_t>(size_t{width} * height)};
  // Row by row: the column pass of one output row, then its row pass. The
  // single-precision row stays in the cache, where a whole image of them
  // would be several times the picture's size, written once and read once.
  std::vector<float> row(sw);
  for (uint32_t y = 0; y < height; ++y) {
    filter_columns(image.pixels.data() + size_t{vertical.first[y]} * sw, sw,
                   vertical.weights.data() + vertical.offset[y], vertical.count[y], row.data());
    uint8_t* dst = out.pixels.data() + size_t{y} * width;
    for (uint32_t x = 0; x < width; ++x) {
      const float* w = horizontal.weights.data() + horizontal.offset[x];
      const float* column = row.data() + horizontal.first[x];
      float acc = 0.0f;
      for (uint32_t k = 0; k < horizontal.count[x]; ++k) acc += column[k] * w[k];
      dst[x] = to_u8(acc);
    }
  }
  return out;
}

}  // namespace vallix

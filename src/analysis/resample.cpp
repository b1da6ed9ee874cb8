// Separable triangle-filter resize. See resample.h for what is pinned and why.
//
// One template does the filtering for every sample type and channel count:
// the 8-bit exact routines and the general form are defined to give the same
// bytes, so sharing the code keeps them from ever drifting apart. The passes
// work directly on interleaved samples (no widening of the whole image to
// four float channels).
#include "analysis/resample.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "analysis/saturating_cast.h"

namespace vallix::resample {
namespace {

// Window of one output column, with its weights stored in a shared list.
struct Window {
  uint64_t first;
  size_t offset;  // into the flattened weights
  size_t count;
};

uint8_t finish_sample(float acc, uint8_t*) {
  if (acc < 0.0f) acc = 0.0f;
  else if (acc > 255.0f) acc = 255.0f;
  return static_cast<uint8_t>(std::round(acc));
}

uint16_t finish_sample(float acc, uint16_t*) {
  if (acc < 0.0f) acc = 0.0f;
  else if (acc > 65535.0f) acc = 65535.0f;
  return static_cast<uint16_t>(std::round(acc));
}

// Float samples are clamped only; a NaN passes through as it came.
float finish_sample(float acc, float*) {
  if (acc < 0.0f) return 0.0f;
  if (acc > 1.0f) return 1.0f;
  return acc;
}

// Vertical pass: intermediate row r = sum over the window's source rows, in
// ascending order, of (sample as f32) x weight, starting from 0. Whole source
// rows are accumulated at once so the inner loop runs along memory and
// vectorises without changing the per-value order of operations.
template <class T>
std::vector<float> vertical_pass(const T* source, size_t row_values, uint32_t source_height, uint32_t target_height) {
  std::vector<float> rows(row_values * target_height, 0.0f);
  std::vector<float> weights;
  for (uint32_t r = 0; r < target_height; ++r) {
    const uint64_t first = triangle_weights(source_height, target_height, r, weights);
    float* out = rows.data() + r * row_values;
    for (size_t k = 0; k < weights.size(); ++k) {
      const T* in = source + (first + k) * row_values;
      const float w = weights[k];
      for (size_t v = 0; v < row_values; ++v) out[v] += static_cast<float>(in[v]) * w;
    }
  }
  return rows;
}

// Horizontal pass over the intermediate rows into the target samples. Each
// column's window is computed once and applied to every row.
template <class T, uint32_t C>
void horizontal_pass(const std::vector<float>& rows, uint32_t source_width, uint32_t target_width,
                     uint32_t target_height, T* target) {
  std::vector<Window> windows(target_width);
  std::vector<float> all_weights;
  std::vector<float> weights;
  for (uint32_t x = 0; x < target_width; ++x) {
    const uint64_t first = triangle_weights(source_width, target_width, x, weights);
    windows[x] = Window{first, all_weights.size(), weights.size()};
    all_weights.insert(all_weights.end(), weights.begin(), weights.end());
  }
  const size_t row_values = size_t{source_width} * C;
  for (uint32_t r = 0; r < target_height; ++r) {
    const float* in = rows.data() + r * row_values;
    T* out = target + size_t{r} * target_width * C;
    for (uint32_t x = 0; x < target_width; ++x) {
      const Window& window = windows[x];
      const float* w = all_weights.data() + window.offset;
      const float* column = in + window.first * C;
      float acc[C];
      for (uint32_t ch = 0; ch < C; ++ch) acc[ch] = 0.0f;
      for (size_t k = 0; k < window.count; ++k) {
        for (uint32_t ch = 0; ch < C; ++ch) acc[ch] = acc[ch] + w[k] * column[k * C + ch];
      }
      for (uint32_t ch = 0; ch < C; ++ch) out[size_t{x} * C + ch] = finish_sample(acc[ch], static_cast<T*>(nullptr));
    }
  }
}

// Filters a source with at least one pixel into a target with at least one
// pixel. C is the number of interleaved channels.
template <class T, uint32_t C>
void filter(const T* source, uint32_t source_width, uint32_t source_height, T* target, uint32_t target_width,
            uint32_t target_height) {
  const std::vector<float> rows = vertical_pass(source, size_t{source_width} * C, source_height, target_height);
  horizontal_pass<T, C>(rows, source_width, target_width, target_height, target);
}

template <class T>
void filter_channels(uint32_t channels, const T* source, uint32_t sw, uint32_t sh, T* target, uint32_t tw,
                     uint32_t th) {
  switch (channels) {
    case 1: filter<T, 1>(source, sw, sh, target, tw, th); break;
    case 2: filter<T, 2>(source, sw, sh, target, tw, th); break;
    case 3: filter<T, 3>(source, sw, sh, target, tw, th); break;
    default: filter<T, 4>(source, sw, sh, target, tw, th); break;
  }
}

// Resize of bare 8-bit samples with the special cases in front: no target
// samples, a black target for a source without pixels, a copy at equal size.
std::vector<uint8_t> resize_bytes(const std::vector<uint8_t>& source, uint32_t channels, uint32_t sw, uint32_t sh,
                                  uint32_t tw, uint32_t th) {
  if (tw == 0 || th == 0) return {};
  std::vector<uint8_t> target(size_t{tw} * th * channels, 0);
  if (sw == 0 || sh == 0) return target;
  if (sw == tw && sh == th) return source;
  filter_channels(channels, source.data(), sw, sh, target.data(), tw, th);
  return target;
}

}  // namespace

uint64_t triangle_weights(uint32_t source_length, uint32_t target_length, uint32_t index,
                          std::vector<float>& weights) {
  const float scale = static_cast<float>(source_length) / static_cast<float>(target_length);
  const float centre = (static_cast<float>(index) + 0.5f) * scale;
  const float support = std::max(1.0f, scale);
  const int64_t last = int64_t{source_length} - 1;
  const int64_t first = std::clamp(saturating_cast<int64_t>(std::floor(centre - support)), int64_t{0}, last);
  int64_t end = saturating_cast<int64_t>(std::ceil(centre + support));
  end = end > first ? std::min(end, int64_t{source_length}) : first + 1;

  weights.clear();
  const float offset = centre - 0.5f;
  float sum = 0.0f;
  for (int64_t j = first; j < end; ++j) {
    const float x = std::fabs((static_cast<float>(j) - offset) / support);
    const float w = x < 1.0f ? 1.0f - x : 0.0f;
    weights.push_back(w);
    sum += w;
  }
  for (float& w : weights) w /= sum;
  return static_cast<uint64_t>(first);
}

LumaImage resize_luma(const LumaImage& image, uint32_t width, uint32_t height) {
  return LumaImage{width, height, resize_bytes(image.pixels, 1, image.width, image.height, width, height)};
}

Rgb8Image resize_rgb(const Rgb8Image& image, uint32_t width, uint32_t height) {
  return Rgb8Image{width, height, resize_bytes(image.pixels, 3, image.width, image.height, width, height)};
}

DecodedImage resize_triangle(const DecodedImage& image, uint32_t width, uint32_t height) {
  if (image.empty() || width == 0 || height == 0) return DecodedImage::zeroed(width, height, image.layout);
  if (image.width == width && image.height == height) return image;
  DecodedImage result = DecodedImage::zeroed(width, height, image.layout);
  const uint32_t c = image.channels();
  std::visit(
      [&](const auto& source) {
        using Vector = std::decay_t<decltype(source)>;
        auto& target = std::get<Vector>(result.samples);
        filter_channels(c, source.data(), image.width, image.height, target.data(), width, height);
      },
      image.samples);
  return result;
}

FitSize fit_size(uint32_t width, uint32_t height, uint32_t bound) {
  const double b = bound;
  const double a = b / width;
  const double c = b / height;
  // The minimum ignores a NaN operand (0 / 0 for an empty side and bound 0).
  const double ratio = std::isnan(a) ? c : std::isnan(c) ? a : std::min(a, c);
  auto side = [ratio](uint32_t length) {
    return std::max<uint32_t>(1, saturating_cast<uint32_t>(std::round(length * ratio)));
  };
  return FitSize{side(width), side(height)};
}

uint32_t scaled_height(uint32_t width, uint32_t height, uint32_t new_width) {
  const double scaled = std::round(static_cast<double>(height) * new_width / width);
  return std::max<uint32_t>(1, saturating_cast<uint32_t>(scaled));
}

DecodedImage resize_image(const DecodedImage& image, uint32_t bound) {
  // Shrinking and growing run the same filter; only the square copy of the
  // bound's own size is special.
  if (image.width == bound && image.height == bound) return image;
  const FitSize size = fit_size(image.width, image.height, bound);
  return resize_triangle(image, size.width, size.height);
}

}  // namespace vallix::resample

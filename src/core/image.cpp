// Conversions of decoded images to the 8-bit working images.
#include "core/image.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "core/rgb_lanes.h"
#include "core/vector_kernel.h"

namespace vallix {
namespace {

// Rounds 0 <= v < 2^23 to the nearest integer, halves away from zero: the
// same value std::round gives. The fraction v - trunc(v) is exact in f32 at
// this magnitude, so comparing it with 0.5 never misjudges a value just below
// a half (which v + 0.5 would round up). Unlike std::round it is no library
// call, so the pixel loops around it vectorise.
inline uint32_t round_non_negative(float v) {
  const auto whole = static_cast<uint32_t>(v);
  return whole + (v - static_cast<float>(whole) >= 0.5f ? 1u : 0u);
}

uint8_t from16(uint16_t v) { return static_cast<uint8_t>((uint32_t{v} * 255 + 32767) / 65535); }

// A sample below 1.0 becomes round(max(v, 0) x 255); every other one, NaN
// included, is full scale.
uint8_t from_float(float v) {
  if (!(v < 1.0f)) return 255;
  if (!(v > 0.0f)) return 0;
  return static_cast<uint8_t>(round_non_negative(v * 255.0f));
}

// Rec. 709 luma of an 8-bit pixel: f32 products summed left to right, rounded
// half away from zero, capped at 255 (the f32 sum for white is a hair above).
inline uint8_t weigh_luma(uint8_t r, uint8_t g, uint8_t b) {
  const float l = 0.2126f * static_cast<float>(r) + 0.7152f * static_cast<float>(g) + 0.0722f * static_cast<float>(b);
  return static_cast<uint8_t>(std::min(255u, round_non_negative(l)));
}

// The common cases, one loop each so that they vectorise: 8-bit RGB and RGBA.
VALLIX_VECTOR_KERNEL void luma_of_rgb8_plain(const uint8_t* in, uint8_t* out, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i) out[i] = weigh_luma(in[3 * i], in[3 * i + 1], in[3 * i + 2]);
}

#ifdef VALLIX_AVX2_KERNELS
// `weigh_luma` eight pixels at a time, the same f32 operations in the same
// order: products, the first two summed, the third added; then the rounding
// of round_non_negative and the cap at 255.
VALLIX_AVX2_INLINE __m256i weigh_luma8(const uint8_t* rgb) {
  const rgb_lanes::Rgb32 p = rgb_lanes::split8(rgb);
  const __m256 red = _mm256_mul_ps(_mm256_set1_ps(0.2126f), _mm256_cvtepi32_ps(p.r));
  const __m256 green = _mm256_mul_ps(_mm256_set1_ps(0.7152f), _mm256_cvtepi32_ps(p.g));
  const __m256 blue = _mm256_mul_ps(_mm256_set1_ps(0.0722f), _mm256_cvtepi32_ps(p.b));
  const __m256 l = _mm256_add_ps(_mm256_add_ps(red, green), blue);
  const __m256i whole = _mm256_cvttps_epi32(l);
  const __m256 fraction = _mm256_sub_ps(l, _mm256_cvtepi32_ps(whole));
  const __m256i up = _mm256_castps_si256(_mm256_cmp_ps(fraction, _mm256_set1_ps(0.5f), _CMP_GE_OQ));  // -1 rounds up
  return _mm256_min_epi32(_mm256_sub_epi32(whole, up), _mm256_set1_epi32(255));
}
#endif

void luma_of_rgb8(const uint8_t* in, uint8_t* out, size_t pixels) {
#ifdef VALLIX_AVX2_KERNELS
  if (have_avx2()) return rgb_lanes::convert_row<weigh_luma8, luma_of_rgb8_plain>(in, out, pixels);
#endif
  luma_of_rgb8_plain(in, out, pixels);
}
VALLIX_VECTOR_KERNEL void luma_of_rgba8(const uint8_t* in, uint8_t* out, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i) out[i] = weigh_luma(in[4 * i], in[4 * i + 1], in[4 * i + 2]);
}

// Calls put(pixel_index, r, g, b) for each pixel, in 8-bit.
template <class Put>
void each_rgb8(const DecodedImage& image, Put put) {
  const size_t pixels = size_t{image.width} * image.height;
  const uint32_t c = image.channels();
  auto run = [&](const auto& samples, auto to8) {
    for (size_t i = 0; i < pixels; ++i) {
      const auto* p = samples.data() + i * c;
      if (c <= 2) {
        uint8_t l = to8(p[0]);
        put(i, l, l, l);
      } else {
        put(i, to8(p[0]), to8(p[1]), to8(p[2]));
      }
    }
  };
  if (bytes_per_sample(image.layout) == 1) {
    run(image.u8(), [](uint8_t v) { return v; });
  } else if (is_float(image.layout)) {
    run(image.f32(), from_float);
  } else {
    run(image.u16(), from16);
  }
}

}  // namespace

DecodedImage DecodedImage::zeroed(uint32_t width, uint32_t height, PixelLayout layout) {
  const size_t n = size_t{width} * height * channel_count(layout);
  Samples samples;
  if (bytes_per_sample(layout) == 1) {
    samples = std::vector<uint8_t>(n, 0);
  } else if (is_float(layout)) {
    samples = std::vector<float>(n, 0.0f);
  } else {
    samples = std::vector<uint16_t>(n, 0);
  }
  return DecodedImage(width, height, layout, std::move(samples));
}

Rgb8Image to_rgb8(const DecodedImage& image) {
  if (image.layout == PixelLayout::Rgb8) return Rgb8Image{image.width, image.height, image.u8()};
  Rgb8Image out{image.width, image.height, {}};
  out.pixels.resize(size_t{image.width} * image.height * 3);
  uint8_t* dst = out.pixels.data();
  each_rgb8(image, [dst](size_t i, uint8_t r, uint8_t g, uint8_t b) {
    dst[i * 3] = r;
    dst[i * 3 + 1] = g;
    dst[i * 3 + 2] = b;
  });
  return out;
}

Rgb8Image to_rgb8(DecodedImage&& image) {
  if (image.layout == PixelLayout::Rgb8) {
    return Rgb8Image{image.width, image.height, std::move(image.u8())};
  }
  return to_rgb8(static_cast<const DecodedImage&>(image));
}

std::vector<uint8_t> to_rgba8_samples(const DecodedImage& image) {
  const size_t pixels = size_t{image.width} * image.height;
  std::vector<uint8_t> out(pixels * 4, 255);
  uint8_t* dst = out.data();
  each_rgb8(image, [dst](size_t i, uint8_t r, uint8_t g, uint8_t b) {
    dst[i * 4] = r;
    dst[i * 4 + 1] = g;
    dst[i * 4 + 2] = b;
  });
  if (!has_alpha(image.layout)) return out;
  const uint32_t c = image.channels();
  auto alpha = [&](const auto& samples, auto to8) {
    for (size_t i = 0; i < pixels; ++i) dst[i * 4 + 3] = to8(samples[i * c + c - 1]);
  };
  if (bytes_per_sample(image.layout) == 1)
    alpha(image.u8(), [](uint8_t v) { return v; });
  else if (is_float(image.layout))
    alpha(image.f32(), from_float);
  else
    alpha(image.u16(), from16);
  return out;
}

void rgb8_luma_row(const uint8_t* rgb, uint8_t* luma, size_t pixels) { luma_of_rgb8(rgb, luma, pixels); }

LumaImage to_luma8(const DecodedImage& image) {
  LumaImage out{image.width, image.height, {}};
  out.pixels.resize(size_t{image.width} * image.height);
  uint8_t* dst = out.pixels.data();
  const size_t pixels = out.pixels.size();
  if (image.layout == PixelLayout::Luma8) {
    if (pixels > 0) std::memcpy(dst, image.u8().data(), pixels);
  } else if (image.layout == PixelLayout::Rgb8) {
    luma_of_rgb8(image.u8().data(), dst, pixels);
  } else if (image.layout == PixelLayout::Rgba8) {
    luma_of_rgba8(image.u8().data(), dst, pixels);
  } else if (image.channels() <= 2) {
    each_rgb8(image, [dst](size_t i, uint8_t l, uint8_t, uint8_t) { dst[i] = l; });
  } else {
    each_rgb8(image, [dst](size_t i, uint8_t r, uint8_t g, uint8_t b) { dst[i] = weigh_luma(r, g, b); });
  }
  return out;
}

DecodedImage image_rows(const DecodedImage& image, uint32_t first, uint32_t count) {
  first = std::min(first, image.height);
  count = std::min(count, image.height - first);
  const size_t row = size_t{image.width} * image.channels();
  return std::visit(
      [&](const auto& samples) {
        using Vector = std::decay_t<decltype(samples)>;
        Vector band(samples.begin() + static_cast<std::ptrdiff_t>(row * first),
                    samples.begin() + static_cast<std::ptrdiff_t>(row * (first + count)));
        return DecodedImage(image.width, count, image.layout, DecodedImage::Samples(std::move(band)));
      },
      image.samples);
}

}  // namespace vallix

// Conversions of decoded images to the 8-bit working images.
#include "core/image.h"

#include <algorithm>
#include <cmath>

namespace vallix {
namespace {

uint8_t from16(uint16_t v) { return static_cast<uint8_t>((uint32_t{v} * 255 + 32767) / 65535); }

// A sample below 1.0 becomes round(max(v, 0) x 255); every other one, NaN
// included, is full scale.
uint8_t from_float(float v) {
  if (!(v < 1.0f)) return 255;
  if (!(v > 0.0f)) return 0;
  return static_cast<uint8_t>(std::round(v * 255.0f));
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

LumaImage to_luma8(const DecodedImage& image) {
  LumaImage out{image.width, image.height, {}};
  out.pixels.resize(size_t{image.width} * image.height);
  uint8_t* dst = out.pixels.data();
  if (image.channels() <= 2) {
    each_rgb8(image, [dst](size_t i, uint8_t l, uint8_t, uint8_t) { dst[i] = l; });
    return out;
  }
  each_rgb8(image, [dst](size_t i, uint8_t r, uint8_t g, uint8_t b) {
    float l = 0.2126f * static_cast<float>(r) + 0.7152f * static_cast<float>(g) + 0.0722f * static_cast<float>(b);
    dst[i] = static_cast<uint8_t>(std::min(255.0f, std::round(l)));
  });
  return out;
}

}  // namespace vallix

// Decoded pictures and the 8-bit working images of the analysis passes.
//
// `DecodedImage` is what every decoder returns: width, height, a `PixelLayout`
// and the samples row by row with the channels interleaved, rows packed with
// no padding. Its samples live in one of three vectors, chosen by the layout's
// sample type (8-bit, 16-bit or 32-bit float), so no code ever reads a 16-bit
// or float sample through a byte pointer. 16-bit samples are native-endian
// values 0 ... 65535; float samples are nominally 0.0 ... 1.0.
//
// `LumaImage` and `Rgb8Image` are the 8-bit one- and three-channel cases that
// the analysis kernels work on. Either converts implicitly into a
// `DecodedImage` (moving its pixels), so it can be handed wherever a decoded
// image is expected; `to_luma8` and `to_rgb8` go the other way for any layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

namespace vallix {

enum class PixelLayout : uint8_t {
  Luma8,
  LumaAlpha8,
  Rgb8,
  Rgba8,
  Luma16,
  LumaAlpha16,
  Rgb16,
  Rgba16,
  Rgb32F,
  Rgba32F,
};

// Channels per pixel: 1 (luma), 2 (luma+alpha), 3 (RGB) or 4 (RGBA).
constexpr uint32_t channel_count(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::Luma8:
    case PixelLayout::Luma16: return 1;
    case PixelLayout::LumaAlpha8:
    case PixelLayout::LumaAlpha16: return 2;
    case PixelLayout::Rgb8:
    case PixelLayout::Rgb16:
    case PixelLayout::Rgb32F: return 3;
    case PixelLayout::Rgba8:
    case PixelLayout::Rgba16:
    case PixelLayout::Rgba32F: return 4;
  }
  return 0;
}

// Bytes per sample: 1, 2 or 4 (float).
constexpr uint32_t bytes_per_sample(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::Luma8:
    case PixelLayout::LumaAlpha8:
    case PixelLayout::Rgb8:
    case PixelLayout::Rgba8: return 1;
    case PixelLayout::Luma16:
    case PixelLayout::LumaAlpha16:
    case PixelLayout::Rgb16:
    case PixelLayout::Rgba16: return 2;
    case PixelLayout::Rgb32F:
    case PixelLayout::Rgba32F: return 4;
  }
  return 0;
}

constexpr bool has_alpha(PixelLayout layout) {
  uint32_t c = channel_count(layout);
  return c == 2 || c == 4;
}

constexpr bool is_float(PixelLayout layout) {
  return layout == PixelLayout::Rgb32F || layout == PixelLayout::Rgba32F;
}

// Size in bytes of a w x h image of the layout, in 64-bit arithmetic (cannot
// overflow for u32 sides). Decoders compare it with their memory limit before
// allocating anything.
constexpr uint64_t image_byte_size(uint32_t width, uint32_t height, PixelLayout layout) {
  return uint64_t{width} * uint64_t{height} * channel_count(layout) * bytes_per_sample(layout);
}

// 8-bit luma, one byte per pixel, rows top to bottom with no padding.
struct LumaImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  // width * height bytes

  bool operator==(const LumaImage&) const = default;
};

// 8-bit RGB, bytes R, G, B per pixel, rows top to bottom with no padding.
struct Rgb8Image {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  // width * height * 3 bytes

  bool operator==(const Rgb8Image&) const = default;
};

struct DecodedImage {
  using Samples = std::variant<std::vector<uint8_t>, std::vector<uint16_t>, std::vector<float>>;

  uint32_t width = 0;
  uint32_t height = 0;
  PixelLayout layout = PixelLayout::Rgb8;
  // Holds the vector of the layout's sample type with width * height * channels values.
  Samples samples = std::vector<uint8_t>{};

  DecodedImage() = default;
  DecodedImage(uint32_t w, uint32_t h, PixelLayout l, Samples s)
      : width(w), height(h), layout(l), samples(std::move(s)) {}
  DecodedImage(LumaImage image)  // NOLINT: implicit on purpose
      : width(image.width), height(image.height), layout(PixelLayout::Luma8), samples(std::move(image.pixels)) {}
  DecodedImage(Rgb8Image image)  // NOLINT: implicit on purpose
      : width(image.width), height(image.height), layout(PixelLayout::Rgb8), samples(std::move(image.pixels)) {}

  // A zero-filled (black, transparent) image of the given size and layout.
  static DecodedImage zeroed(uint32_t width, uint32_t height, PixelLayout layout);

  uint32_t channels() const { return channel_count(layout); }
  // width * height * channels.
  size_t sample_count() const { return size_t{width} * height * channels(); }
  bool empty() const { return width == 0 || height == 0; }

  // The sample vector of the layout's type; asking for the wrong type throws
  // std::bad_variant_access (a broken invariant, not an input case).
  std::vector<uint8_t>& u8() { return std::get<std::vector<uint8_t>>(samples); }
  const std::vector<uint8_t>& u8() const { return std::get<std::vector<uint8_t>>(samples); }
  std::vector<uint16_t>& u16() { return std::get<std::vector<uint16_t>>(samples); }
  const std::vector<uint16_t>& u16() const { return std::get<std::vector<uint16_t>>(samples); }
  std::vector<float>& f32() { return std::get<std::vector<float>>(samples); }
  const std::vector<float>& f32() const { return std::get<std::vector<float>>(samples); }

  bool operator==(const DecodedImage&) const = default;
};

// A copy of `count` rows of the image from row `first` on (clipped to the
// image), in its own layout: for passes that convert a large picture a band
// of rows at a time rather than whole.
DecodedImage image_rows(const DecodedImage& image, uint32_t first, uint32_t count);

// 8-bit RGB copy of any layout: alpha dropped, luma repeated into R, G and B,
// 16-bit samples scaled to 8 bits (v * 255 / 65535 rounded to nearest), float
// samples clamped to 0 ... 1 and scaled by 255, rounded half away from zero
// (NaN counts as 1).
Rgb8Image to_rgb8(const DecodedImage& image);
// Moves the pixels out when the image already is 8-bit RGB.
Rgb8Image to_rgb8(DecodedImage&& image);

// 8-bit RGBA samples (R, G, B, A per pixel, rows packed) of any layout: colour
// as `to_rgb8` makes it, alpha scaled to 8 bits the same way, 255 for layouts
// without alpha.
std::vector<uint8_t> to_rgba8_samples(const DecodedImage& image);

// 8-bit luma copy of any layout. Luma layouts keep their luma channel (scaled
// to 8 bits as above); colour layouts are first made 8-bit RGB as `to_rgb8`
// does and then weighted 0.2126 R + 0.7152 G + 0.0722 B in single precision,
// rounded half away from zero.
LumaImage to_luma8(const DecodedImage& image);

// `to_luma8` of `pixels` pixels of 8-bit RGB, one row at a time: for the
// passes that convert a photo band by band.
void rgb8_luma_row(const uint8_t* rgb, uint8_t* luma, size_t pixels);

}  // namespace vallix

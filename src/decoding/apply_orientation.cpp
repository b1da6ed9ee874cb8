// The orientation table applied to any pixel layout. Each output pixel is
// fetched from its source position, so one loop serves all eight cases and the
// output is written sequentially.
#include <algorithm>
#include <utility>

#include "decoding/orientation.h"

namespace vallix {
namespace {

// C is a template constant so that the innermost copy has a fixed count. src must hold w * h * C
// samples, with w and h the size before turning.
template <class T, uint32_t C>
std::vector<T> reorient(const std::vector<T>& src, uint32_t w, uint32_t h, uint16_t orientation) {
  const bool swap = orientation_swaps_sides(orientation);
  const uint32_t out_w = swap ? h : w;
  const uint32_t out_h = swap ? w : h;
  std::vector<T> dst(size_t{out_w} * out_h * C);
  T* out = dst.data();
  for (uint32_t y = 0; y < out_h; ++y) {
    for (uint32_t x = 0; x < out_w; ++x) {
      uint32_t sx, sy;
      // With orientation 6, w = 3 and h = 2, the output is 2 wide and 3 high. Its pixel (0, 0)
      // comes from source (0, 1) and (1, 0) from (0, 0), so the left column read upwards becomes
      // the top row.
      switch (orientation) {
        case 2: sx = w - 1 - x; sy = y; break;
        case 3: sx = w - 1 - x; sy = h - 1 - y; break;
        case 4: sx = x; sy = h - 1 - y; break;
        case 5: sx = y; sy = x; break;
        case 6: sx = y; sy = h - 1 - x; break;
        case 7: sx = w - 1 - y; sy = h - 1 - x; break;
        default: sx = w - 1 - y; sy = x; break;  // 8
      }
      const T* in = src.data() + (size_t{sy} * w + sx) * C;
      for (uint32_t c = 0; c < C; ++c) *out++ = in[c];
    }
  }
  return dst;
}

template <class T>
std::vector<T> reorient_any(const std::vector<T>& src, uint32_t channels, uint32_t w, uint32_t h, uint16_t o) {
  switch (channels) {
    case 1: return reorient<T, 1>(src, w, h, o);
    case 2: return reorient<T, 2>(src, w, h, o);
    case 3: return reorient<T, 3>(src, w, h, o);
    default: return reorient<T, 4>(src, w, h, o);
  }
}

}  // namespace

DecodedImage apply_orientation(DecodedImage image, uint16_t orientation) {
  // Values 0, 1 and above 8 leave the image as it is, so the default case in reorient only ever
  // stands for 8.
  if (orientation < 2 || orientation > 8) return image;
  const uint32_t w = image.width, h = image.height, c = image.channels();
  // w and h are the source size, copied earlier; the image's own fields change only after the
  // samples are replaced.
  std::visit([&](auto& samples) { samples = reorient_any(samples, c, w, h, orientation); }, image.samples);
  if (orientation_swaps_sides(orientation)) std::swap(image.width, image.height);
  return image;
}

}  // namespace vallix

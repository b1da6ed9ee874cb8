#include "analysis/luma.h"

#include <cstddef>

namespace vallix::badshot {

LumaImage luma8(const Rgb8Image& image) {
  const size_t pixels = size_t{image.width} * image.height;
  LumaImage luma{image.width, image.height, std::vector<uint8_t>(pixels)};
  const uint8_t* in = image.pixels.data();
  uint8_t* out = luma.pixels.data();
  for (size_t i = 0; i < pixels; ++i, in += 3) {
    const uint32_t weighted = 2126u * in[0] + 7152u * in[1] + 722u * in[2];
    out[i] = static_cast<uint8_t>(weighted / 10000u);
  }
  return luma;
}

}  // namespace vallix::badshot

#include "analysis/luma.h"

#include <cstddef>

#include "core/vector_kernel.h"

namespace vallix::badshot {
namespace {

// floor(n / 10000) for 0 <= n <= 2,550,000 without an integer division (which
// no vector unit offers): the f32 estimate n x 1e-4 is off by far less than 1,
// so one step up or down, decided in exact integers, lands on the quotient.
inline uint32_t divide_by_10000(int32_t n) {
  int32_t q = static_cast<int32_t>(static_cast<float>(n) * 1e-4f);
  q += (q + 1) * 10000 <= n ? 1 : 0;
  q -= q * 10000 > n ? 1 : 0;
  return static_cast<uint32_t>(q);
}

VALLIX_VECTOR_KERNEL void weigh(const uint8_t* in, uint8_t* out, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i) {
    const int32_t weighted = 2126 * in[3 * i] + 7152 * in[3 * i + 1] + 722 * in[3 * i + 2];
    out[i] = static_cast<uint8_t>(divide_by_10000(weighted));
  }
}

}  // namespace

void luma8_row(const uint8_t* rgb, uint8_t* luma, size_t pixels) { weigh(rgb, luma, pixels); }

LumaImage luma8(const Rgb8Image& image) {
  const size_t pixels = size_t{image.width} * image.height;
  LumaImage luma{image.width, image.height, std::vector<uint8_t>(pixels)};
  weigh(image.pixels.data(), luma.pixels.data(), pixels);
  return luma;
}

}  // namespace vallix::badshot

#include "analysis/luma.h"

#include <cstddef>

#include "core/rgb_lanes.h"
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

VALLIX_VECTOR_KERNEL void weigh_plain(const uint8_t* in, uint8_t* out, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i) {
    const int32_t weighted = 2126 * in[3 * i] + 7152 * in[3 * i + 1] + 722 * in[3 * i + 2];
    out[i] = static_cast<uint8_t>(divide_by_10000(weighted));
  }
}

#ifdef VALLIX_AVX2_KERNELS
// The same eight pixels at a time, with the same two corrections of the f32
// estimate. Multiply-add of 16-bit pairs: red and green share a lane's two
// 16-bit halves, so one instruction gives 2126 R + 7152 G; blue's pair is
// (B, 0).
VALLIX_AVX2_INLINE __m256i weigh8(const uint8_t* rgb) {
  const __m256i v = rgb_lanes::load8(rgb);
  const __m256i n =
      _mm256_add_epi32(_mm256_madd_epi16(_mm256_shuffle_epi8(v, rgb_lanes::pick(0, 1)),
                                         _mm256_set1_epi32(2126 | (7152 << 16))),
                       _mm256_madd_epi16(_mm256_shuffle_epi8(v, rgb_lanes::pick(2)), _mm256_set1_epi32(722)));
  const __m256i ten_thousand = _mm256_set1_epi32(10000);
  const __m256i one = _mm256_set1_epi32(1);
  __m256i q = _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_cvtepi32_ps(n), _mm256_set1_ps(1e-4f)));
  // q + 1 when (q + 1) x 10000 <= n, that is, when not (q + 1) x 10000 > n.
  // q stays below 2^15, so its products too are 16-bit pairs (q, 0).
  const __m256i next = _mm256_madd_epi16(_mm256_add_epi32(q, one), ten_thousand);
  q = _mm256_add_epi32(q, _mm256_andnot_si256(_mm256_cmpgt_epi32(next, n), one));
  // q - 1 when q x 10000 > n (the mask is -1).
  return _mm256_add_epi32(q, _mm256_cmpgt_epi32(_mm256_madd_epi16(q, ten_thousand), n));
}
#endif

void weigh(const uint8_t* in, uint8_t* out, size_t pixels) {
#ifdef VALLIX_AVX2_KERNELS
  if (have_avx2()) return rgb_lanes::convert_row<weigh8, weigh_plain>(in, out, pixels);
#endif
  weigh_plain(in, out, pixels);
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

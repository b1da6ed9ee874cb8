// Eight interleaved 8-bit RGB pixels split into three vectors of 32-bit
// lanes, and lanes packed back into bytes: the two ends of the hand-
// written AVX2 loops that convert RGB rows into luma rows. (The compiler's
// own vectorisation of such loops spends most of its time taking the
// interleaved samples apart one by one.)
//
// Hand-written AVX2 kernels as core/vector_kernel.h lays them out: only
// under VALLIX_AVX2_KERNELS, beside a plain loop chosen by `have_avx2`.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/vector_kernel.h"

#ifdef VALLIX_AVX2_KERNELS
namespace vallix::rgb_lanes {

struct Rgb32 {
  __m256i r, g, b;
};

// The 24 bytes of eight pixels, pixels 0-3 in the low half (bytes 0-11) and
// pixels 4-7 in the high half (loaded from byte 12), so that each half's
// shuffles stay inside its own 128 bits. It reads 28 bytes, four beyond the
// eight pixels: a loop over a row takes pixel i only while i + 10 <= the
// row's pixels.
VALLIX_AVX2 inline __m256i load8(const uint8_t* p) {
  return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + 12), reinterpret_cast<const __m128i*>(p));
}

// Byte `c` of each of the four pixels of each half into the low byte of the
// pixel's 32-bit lane and, when `d` is not -1, byte `d` into its third byte:
// a mask for _mm256_shuffle_epi8 (-1 clears a byte).
VALLIX_AVX2 inline __m256i pick(char c, char d = -1) {
  auto at = [](char base, int pixel) { return base < 0 ? char{-1} : static_cast<char>(base + 3 * pixel); };
  return _mm256_setr_epi8(at(c, 0), -1, at(d, 0), -1, at(c, 1), -1, at(d, 1), -1, at(c, 2), -1, at(d, 2), -1,
                          at(c, 3), -1, at(d, 3), -1, at(c, 0), -1, at(d, 0), -1, at(c, 1), -1, at(d, 1), -1,
                          at(c, 2), -1, at(d, 2), -1, at(c, 3), -1, at(d, 3), -1);
}

// Red, green and blue of eight pixels as 32-bit lanes.
VALLIX_AVX2 inline Rgb32 split8(const uint8_t* p) {
  const __m256i v = load8(p);
  return Rgb32{_mm256_shuffle_epi8(v, pick(0)), _mm256_shuffle_epi8(v, pick(1)), _mm256_shuffle_epi8(v, pick(2))};
}

// Stores two sets of eight lanes of 0 ... 255 as sixteen bytes, a's first.
VALLIX_AVX2 inline void store16(uint8_t* out, __m256i a, __m256i b) {
  // Per 128-bit half: the words a0-3 b0-3 (low) and a4-7 b4-7 (high), then
  // their bytes; the four 32-bit groups are then put in order.
  const __m256i words = _mm256_packus_epi32(a, b);
  const __m256i bytes = _mm256_packus_epi16(words, words);
  const __m256i joined = _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 0, 4, 1, 5));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(joined));
}

// Converts `pixels` pixels of an RGB row into a byte each: sixteen at a
// time by `Eight` (eight pixels into eight lanes of 0 ... 255), the last few,
// for which a step would read past the row, by `Plain`.
template <__m256i (*Eight)(const uint8_t*), void (*Plain)(const uint8_t*, uint8_t*, size_t)>
VALLIX_AVX2 void convert_row(const uint8_t* in, uint8_t* out, size_t pixels) {
  size_t i = 0;
  for (; i + 18 <= pixels; i += 16) store16(out + i, Eight(in + 3 * i), Eight(in + 3 * i + 24));
  Plain(in + 3 * i, out + i, pixels - i);
}

}  // namespace vallix::rgb_lanes
#endif

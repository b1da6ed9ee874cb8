// Blur score, box blur and the tile sharpness they share. See blur_score.h.
#include "analysis/blur_score.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "analysis/resample.h"
#include "core/vector_kernel.h"

namespace vallix {
namespace {

constexpr uint32_t kTile = 64;

// One output row of the blur from the column sums of `rows` image rows (1 to
// 3): each pixel is the sum of its in-image neighbours' column sums divided
// by their count. The count is a constant here, so every division becomes a
// multiplication.
template <uint32_t kRows>
[[gnu::always_inline]] inline void blur_row(const uint16_t* __restrict column, uint32_t w, uint8_t* __restrict o) {
  if (w == 1) {
    o[0] = static_cast<uint8_t>(column[0] / kRows);
    return;
  }
  o[0] = static_cast<uint8_t>((column[0] + column[1]) / (kRows * 2));
  for (uint32_t x = 1; x + 1 < w; ++x) {
    const auto sum = static_cast<uint16_t>(column[x - 1] + column[x] + column[x + 1]);
    if constexpr (kRows == 3) {
      // s / 9 = (s x 7282) >> 16 exactly for s < 32768 (here s <= 2295): the
      // high half of a 16-bit product, which the vector unit computes directly.
      o[x] = static_cast<uint8_t>((uint32_t{sum} * 7282u) >> 16);
    } else {
      o[x] = static_cast<uint8_t>(sum / (kRows * 3));
    }
  }
  o[w - 1] = static_cast<uint8_t>((column[w - 2] + column[w - 1]) / (kRows * 2));
}

// Blurs the w x h pixels at `in` (rows `stride` bytes apart) into `out`
// (packed rows), using `column` (w values) as scratch: a sum of three rows per
// column, then of three columns, divided by how many of the nine neighbours
// lie inside the image.
VALLIX_VECTOR_KERNEL void blur_region(const uint8_t* __restrict in, size_t stride, uint32_t w, uint32_t h,
                                     uint8_t* __restrict out, uint16_t* __restrict column) {
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* __restrict mid = in + y * stride;
    uint8_t* __restrict o = out + size_t{y} * w;
    const bool has_up = y > 0;
    const bool has_down = y + 1 < h;
    if (has_up && has_down) {
      const uint8_t* __restrict up = mid - stride;
      const uint8_t* __restrict down = mid + stride;
      for (uint32_t x = 0; x < w; ++x) column[x] = static_cast<uint16_t>(up[x] + mid[x] + down[x]);
      blur_row<3>(column, w, o);
    } else if (has_up || has_down) {
      const uint8_t* __restrict other = has_up ? mid - stride : mid + stride;
      for (uint32_t x = 0; x < w; ++x) column[x] = static_cast<uint16_t>(mid[x] + other[x]);
      blur_row<2>(column, w, o);
    } else {
      for (uint32_t x = 0; x < w; ++x) column[x] = mid[x];
      blur_row<1>(column, w, o);
    }
  }
}

// Laplacian statistics and contrast of one tile of a blurred image: `b`
// points at its top-left pixel, rows `stride` apart, tw x th >= 3 x 3.
struct TileStats {
  double laplacian_variance;
  double laplacian_mean;
  double contrast;  // pixel variance, not yet clamped
};

// The statistics from the integer sums over a tw x th tile: of the Laplacian
// and its square over the interior, of the pixels and their squares over all.
TileStats stats_from_sums(int64_t s1, int64_t s2, uint64_t p1, uint64_t p2, uint32_t tw, uint32_t th) {
  const double n_interior = static_cast<double>(uint64_t{tw - 2} * (th - 2));
  const double n_all = static_cast<double>(uint64_t{tw} * th);
  const double m1 = static_cast<double>(s1) / n_interior;
  const double v = static_cast<double>(s2) / n_interior - m1 * m1;
  const double mp = static_cast<double>(p1) / n_all;
  const double c = static_cast<double>(p2) / n_all - mp * mp;
  return TileStats{v, m1, c};
}

VALLIX_VECTOR_KERNEL TileStats tile_stats(const uint8_t* b, size_t stride, uint32_t tw, uint32_t th) {
  int64_t s1 = 0;
  int64_t s2 = 0;
  for (uint32_t y = 1; y + 1 < th; ++y) {
    const uint8_t* up = b + (y - 1) * stride;
    const uint8_t* mid = b + y * stride;
    const uint8_t* down = b + (y + 1) * stride;
    // One row's sums fit 32 bits (at most 1022 values of |L| <= 1020).
    int32_t r1 = 0;
    int32_t r2 = 0;
    for (uint32_t x = 1; x + 1 < tw; ++x) {
      const int32_t l = up[x] + down[x] + mid[x - 1] + mid[x + 1] - 4 * mid[x];
      r1 += l;
      r2 += l * l;
    }
    s1 += r1;
    s2 += r2;
  }
  uint64_t p1 = 0;
  uint64_t p2 = 0;
  for (uint32_t y = 0; y < th; ++y) {
    const uint8_t* row = b + y * stride;
    uint32_t r1 = 0;
    uint32_t r2 = 0;
    for (uint32_t x = 0; x < tw; ++x) {
      r1 += row[x];
      r2 += uint32_t{row[x]} * row[x];
    }
    p1 += r1;
    p2 += r2;
  }
  return stats_from_sums(s1, s2, p1, p2, tw, th);
}

// The statistics of one whole 64 x 64 tile blurred on its own, in loops of
// exactly 64 values that vectorise without remainders: the blurred rows keep
// a spare column on each side, every row is computed with the interior rule
// and its two border pixels redone, and the Laplacian of the border columns
// is computed and masked out. The same integers as blur_region followed by
// tile_stats. s / 9 = (s x 7282) >> 16 and s / 6 = (s x 10923) >> 16
// exactly for the sums that occur (at most 9 x 255 and 6 x 255).
VALLIX_VECTOR_KERNEL TileStats whole_tile_sharpness_plain(const uint8_t* in, size_t stride) {
  constexpr uint32_t kPadded = kTile + 2;
  // All column sums first, then the rows' sums of three columns: reading a
  // column row back long after it was written, rather than right after, the
  // processor never waits on its own unfinished stores.
  alignas(32) uint16_t columns[kTile][kPadded];
  for (uint32_t y = 0; y < kTile; ++y) {
    const uint8_t* mid = in + y * stride;
    uint16_t* column = columns[y];
    column[0] = column[kPadded - 1] = 0;
    if (y > 0 && y + 1 < kTile) {
      for (uint32_t x = 0; x < kTile; ++x) {
        column[x + 1] = static_cast<uint16_t>(mid[x - stride] + mid[x] + mid[x + stride]);
      }
    } else {
      const uint8_t* other = y > 0 ? mid - stride : mid + stride;
      for (uint32_t x = 0; x < kTile; ++x) column[x + 1] = static_cast<uint16_t>(mid[x] + other[x]);
    }
  }
  // 16-bit lanes throughout: the high half of a 16 x 16-bit product by a
  // constant is one vector instruction. Every divisor is a constant.
  alignas(32) uint8_t blurred[kTile][kPadded];
  for (uint32_t y = 0; y < kTile; ++y) {
    const uint16_t* column = columns[y];
    uint8_t* o = blurred[y];
    o[0] = o[kPadded - 1] = 0;
    const bool inner_row = y > 0 && y + 1 < kTile;
    if (inner_row) {
      for (uint32_t x = 0; x < kTile; ++x) {
        const auto sum = static_cast<uint16_t>(column[x] + column[x + 1] + column[x + 2]);
        o[x + 1] = static_cast<uint8_t>((uint32_t{sum} * 7282u) >> 16);
      }
      o[1] = static_cast<uint8_t>((column[1] + column[2]) / 6);
      o[kTile] = static_cast<uint8_t>((column[kTile - 1] + column[kTile]) / 6);
    } else {
      for (uint32_t x = 0; x < kTile; ++x) {
        const auto sum = static_cast<uint16_t>(column[x] + column[x + 1] + column[x + 2]);
        o[x + 1] = static_cast<uint8_t>((uint32_t{sum} * 10923u) >> 16);
      }
      o[1] = static_cast<uint8_t>((column[1] + column[2]) / 4);
      o[kTile] = static_cast<uint8_t>((column[kTile - 1] + column[kTile]) / 4);
    }
  }

  // The Laplacian (|L| <= 1020) in 16-bit lanes, its border columns masked
  // to 0; squares summed in pairs into 32 bits.
  alignas(32) int16_t inner[kTile];
  for (uint32_t x = 0; x < kTile; ++x) inner[x] = x > 0 && x + 1 < kTile ? -1 : 0;
  int64_t s1 = 0;
  int64_t s2 = 0;
  for (uint32_t y = 1; y + 1 < kTile; ++y) {
    int32_t r1 = 0;
    int32_t r2 = 0;
    for (uint32_t x = 0; x < kTile; ++x) {
      const auto l = static_cast<int16_t>((blurred[y - 1][x + 1] + blurred[y + 1][x + 1] + blurred[y][x] +
                                           blurred[y][x + 2] - 4 * blurred[y][x + 1]) &
                                          inner[x]);
      r1 += l;
      r2 += int32_t{l} * l;
    }
    s1 += r1;
    s2 += r2;
  }
  uint64_t p1 = 0;
  uint64_t p2 = 0;
  for (uint32_t y = 0; y < kTile; ++y) {
    uint32_t r1 = 0;
    uint32_t r2 = 0;
    for (uint32_t x = 0; x < kTile; ++x) {
      const uint16_t v = blurred[y][x + 1];
      r1 += v;
      r2 += static_cast<uint16_t>(v * v);
    }
    p1 += r1;
    p2 += r2;
  }
  return stats_from_sums(s1, s2, p1, p2, kTile, kTile);
}

#ifdef VALLIX_AVX2_KERNELS
// whole_tile_sharpness_plain written out for AVX2: a row of the tile is four
// vectors of sixteen 16-bit values, and the neighbours to the left and right
// are the same vectors shifted by one value (zeros shifted in at the tile's
// borders), so nothing goes through memory but the blurred rows. A border
// pixel's sum then holds its two in-tile columns only, and each value is
// divided by its own constant: s / 9 = (s x 7282) >> 16, s / 6 = (s x 10923)
// >> 16, s / 4 = (s x 16384) >> 16, exact for the sums that occur.
namespace tile_lanes {

using Row = __m256i[4];

VALLIX_AVX2_INLINE void widen(const uint8_t* p, Row r) {
  for (int k = 0; k < 4; ++k) r[k] = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k)));
}

// Value x - 1 (left) and x + 1 (right) of each position x, 0 beyond the row.
VALLIX_AVX2_INLINE __m256i left(const Row r, int k) {
  const __m256i before = k > 0 ? r[k - 1] : _mm256_setzero_si256();
  return _mm256_alignr_epi8(r[k], _mm256_permute2x128_si256(before, r[k], 0x21), 14);
}
VALLIX_AVX2_INLINE __m256i right(const Row r, int k) {
  const __m256i after = k < 3 ? r[k + 1] : _mm256_setzero_si256();
  return _mm256_alignr_epi8(_mm256_permute2x128_si256(r[k], after, 0x21), r[k], 2);
}

// A multiplier per position: `border` at x = 0 and 63, `inside` elsewhere.
VALLIX_AVX2_INLINE void multipliers(uint16_t border, uint16_t inside, Row m) {
  for (int k = 0; k < 4; ++k) m[k] = _mm256_set1_epi16(static_cast<short>(inside));
  m[0] = _mm256_insert_epi16(m[0], static_cast<short>(border), 0);
  m[3] = _mm256_insert_epi16(m[3], static_cast<short>(border), 15);
}

// Sum of the 32-bit lanes.
VALLIX_AVX2_INLINE int64_t lane_sum(__m256i v) {
  alignas(32) int32_t lanes[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), v);
  int64_t total = 0;
  for (int32_t lane : lanes) total += lane;
  return total;
}

}  // namespace tile_lanes

VALLIX_AVX2 TileStats whole_tile_sharpness_avx2(const uint8_t* in, size_t stride) {
  using namespace tile_lanes;
  Row inner_rows, border_rows;
  multipliers(10923, 7282, inner_rows);    // columns of three rows: / 6 at the borders, / 9 inside
  multipliers(16384, 10923, border_rows);  // columns of two rows: / 4 at the borders, / 6 inside
  alignas(32) Row blurred[kTile];
  Row up, mid, down;
  widen(in, mid);
  widen(in + stride, down);
  for (uint32_t y = 0; y < kTile; ++y) {
    const bool inner = y > 0 && y + 1 < kTile;
    Row column;
    for (int k = 0; k < 4; ++k) {
      column[k] = mid[k];
      if (y > 0) column[k] = _mm256_add_epi16(column[k], up[k]);
      if (y + 1 < kTile) column[k] = _mm256_add_epi16(column[k], down[k]);
    }
    for (int k = 0; k < 4; ++k) {
      const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(left(column, k), column[k]), right(column, k));
      blurred[y][k] = _mm256_mulhi_epu16(sum, inner ? inner_rows[k] : border_rows[k]);
    }
    for (int k = 0; k < 4; ++k) up[k] = mid[k], mid[k] = down[k];
    if (y + 2 < kTile) widen(in + (y + 2) * stride, down);
  }

  const __m256i ones = _mm256_set1_epi16(1);
  Row inside;  // all bits set at x = 1 ... 62
  for (int k = 0; k < 4; ++k) inside[k] = _mm256_set1_epi16(-1);
  inside[0] = _mm256_insert_epi16(inside[0], 0, 0);
  inside[3] = _mm256_insert_epi16(inside[3], 0, 15);
  __m256i l1 = _mm256_setzero_si256(), l2 = _mm256_setzero_si256();
  for (uint32_t y = 1; y + 1 < kTile; ++y) {
    for (int k = 0; k < 4; ++k) {
      __m256i l = _mm256_add_epi16(_mm256_add_epi16(blurred[y - 1][k], blurred[y + 1][k]),
                                   _mm256_add_epi16(left(blurred[y], k), right(blurred[y], k)));
      l = _mm256_and_si256(_mm256_sub_epi16(l, _mm256_slli_epi16(blurred[y][k], 2)), inside[k]);
      l1 = _mm256_add_epi32(l1, _mm256_madd_epi16(l, ones));
      l2 = _mm256_add_epi32(l2, _mm256_madd_epi16(l, l));
    }
  }
  __m256i p1 = _mm256_setzero_si256(), p2 = _mm256_setzero_si256();
  for (uint32_t y = 0; y < kTile; ++y) {
    for (int k = 0; k < 4; ++k) {
      p1 = _mm256_add_epi32(p1, _mm256_madd_epi16(blurred[y][k], ones));
      p2 = _mm256_add_epi32(p2, _mm256_madd_epi16(blurred[y][k], blurred[y][k]));
    }
  }
  return stats_from_sums(lane_sum(l1), lane_sum(l2), static_cast<uint64_t>(lane_sum(p1)),
                         static_cast<uint64_t>(lane_sum(p2)), kTile, kTile);
}
#endif

TileStats whole_tile_sharpness(const uint8_t* in, size_t stride) {
#ifdef VALLIX_AVX2_KERNELS
  if (have_avx2()) return whole_tile_sharpness_avx2(in, stride);
#endif
  return whole_tile_sharpness_plain(in, stride);
}

// A tile's value, or none for a flat tile (Laplacian variance below 0.5).
std::optional<double> tile_value(const TileStats& stats) {
  if (stats.laplacian_variance < 0.5) return std::nullopt;
  return stats.laplacian_variance / std::clamp(stats.contrast, 1.0, 200.0);
}

}  // namespace

LumaImage box_blur3(const LumaImage& image) {
  LumaImage out{image.width, image.height, std::vector<uint8_t>(image.pixels.size())};
  if (image.width > 0 && image.height > 0) {
    std::vector<uint16_t> column(image.width);
    blur_region(image.pixels.data(), image.width, image.width, image.height, out.pixels.data(), column.data());
  }
  return out;
}

double tile_laplacian_score(const LumaImage& blurred, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
  if (uint64_t{y1} < uint64_t{y0} + 3 || uint64_t{x1} < uint64_t{x0} + 3) return 0.0;
  const size_t stride = blurred.width;
  std::vector<double> values;
  for (uint64_t ty = y0; ty + 3 <= y1; ty += kTile) {
    const uint64_t ty_end = std::min<uint64_t>(ty + kTile, y1);
    for (uint64_t tx = x0; tx + 3 <= x1; tx += kTile) {
      const uint64_t tx_end = std::min<uint64_t>(tx + kTile, x1);
      const uint8_t* corner = blurred.pixels.data() + ty * stride + tx;
      const TileStats stats = tile_stats(corner, stride, static_cast<uint32_t>(tx_end - tx),
                                         static_cast<uint32_t>(ty_end - ty));
      if (const std::optional<double> value = tile_value(stats)) values.push_back(*value);
    }
  }
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end(), std::greater<>());
  return values.size() >= 3 ? values[2] : values.back();
}

double blur_measure(const LumaImage& image) {
  LumaImage reduced;
  const LumaImage& work = resample::limit_width(image, kBlurWidthLimit, reduced);
  const uint32_t w = work.width;
  const uint32_t h = work.height;
  if (w < 3 || h < 3) return 0.0;
  const LumaImage blurred = box_blur3(work);
  const double whole = tile_laplacian_score(blurred, 0, 0, w, h);
  const uint32_t cw = std::max(std::min(w, kTile), static_cast<uint32_t>(std::floor(0.55 * w)));
  const uint32_t ch = std::max(std::min(h, kTile), static_cast<uint32_t>(std::floor(0.55 * h)));
  const uint32_t x0 = (w - cw) / 2;
  const uint32_t y0 = (h - ch) / 2;
  const double centre = tile_laplacian_score(blurred, x0, y0, x0 + cw, y0 + ch);
  return centre > 0.0 ? std::min(whole, 1.4 * centre) : whole;
}

LaplacianVariance laplacian_variance(const LumaImage& tile) { return laplacian_variance(tile, 0, 0); }

LaplacianVariance laplacian_variance(const LumaImage& image, uint32_t x0, uint32_t y0) {
  if (uint64_t{x0} + kTile > image.width || uint64_t{y0} + kTile > image.height) return {};
  const TileStats stats = whole_tile_sharpness(image.pixels.data() + size_t{y0} * image.width + x0, image.width);
  return LaplacianVariance{tile_value(stats).value_or(0.0), stats.laplacian_mean};
}

}  // namespace vallix

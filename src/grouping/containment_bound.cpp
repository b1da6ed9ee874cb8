// Upper bounds on containment scores (see containment_bound.h).
//
// With u = 2^-24 and g(k) = k u / (1 - k u), and for a placement of n values
// w (the window) under the centred template c, the exact score rounds as
// follows: the float mean m' lies within g(n + 1) m of the true mean m; each
// difference d = w - m' within u of D = w - m' exactly; the sums num and vw
// within g(n) of theirs (for num, of the sum of magnitudes, at most |c| |d|);
// vt within g(n) of |c|^2; and the product, the square root and the division
// add a rounding each. Together:
//   score <= (cos(c, D) + 2 g) (1 + 4 g),  g = g(n + 3),
// and cos(c, D) <= (c.w - m sum(c) + |m - m'| |sum(c)|) / (|c| sqrt(V)) with
// V = sum (w - m)^2, since |D|^2 = V + n (m - m')^2. The correlation c.w is
// taken here in single precision in any order, within g(n) |c| |w| of its
// value; the window sums come from double-precision running sums whose
// rounding is bounded by the number of additions behind each.
//
// The coarse bound replaces c.w by a sum over blocks b of B x B values:
// c_b.w_b = a_b S_b + (mean(c_b) - a_b) S_b + (c_b - a_b).(w_b - mean(w_b))
// for any a_b, where S_b is the window's block sum; the last term is at most
// |c_b - a_b| R_b, R_b being the length of w_b - mean(w_b). With a_b the
// template block's mean rounded to single precision, the middle term is at
// most d_b S_b, d_b how far a_b may lie from the mean. The sum
// a.S + |c - a|.R is taken in single precision with S and R as the block
// images hold them (S within a rounding, R rounded up), and all these
// roundings are bounded through |(S, R)|^2 <= B^2 sum(w^2) (since
// S_b^2 <= B^2 |w_b|^2 and S_b^2 / B^2 + R_b^2 = |w_b|^2).
#include "grouping/containment_bound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/vector_kernel.h"

namespace vallix::contained {
namespace {

constexpr uint32_t kLanes = 8;
// Groups of eight placements correlated in one pass over the template: five
// cover a row of placements of every template at least 32 wide.
constexpr uint32_t kRowVectors = 5;
typedef float Lanes __attribute__((vector_size(kLanes * sizeof(float))));
constexpr double kUnit = 1.0 / 16777216.0;                // 2^-24, single precision
constexpr double kDoubleUnit = 1.0 / 4503599627370496.0;  // 2^-52, generous for double
// Relative slack on short sums of floats taken in double precision: far more
// than their rounding.
constexpr double kShortSumSlack = 1e-12;

double rounding_growth(double k) { return k * kUnit / (1.0 - k * kUnit); }

// A double value as a float no smaller than it.
float rounded_up(double v) {
  const float f = static_cast<float>(v);
  return double(f) >= v ? f : std::nextafter(f, std::numeric_limits<float>::infinity());
}

// The correlation of the centred template with the windows at x0 .. x0 + 8V - 1
// of row y0, one per lane, each summed in its own order: the columns of even
// and odd index into separate sums, so that 2V additions are in flight at once
// rather than one chain waiting on each addition. `a_values` is padded.
template <uint32_t V>
[[gnu::always_inline]] inline void correlate_vectors(const float* a_values, uint32_t a_width, const float* tc,
                                                     uint32_t tw, uint32_t th, uint32_t x0, uint32_t y0, float* out) {
  Lanes even[V] = {}, odd[V] = {};
  for (uint32_t r = 0; r < th; ++r) {
    const float* row = a_values + size_t{y0 + r} * a_width + x0;
    const float* trow = tc + size_t{r} * tw;
    uint32_t c = 0;
    for (; c + 1 < tw; c += 2) {
      const Lanes t0 = Lanes{} + trow[c];
      const Lanes t1 = Lanes{} + trow[c + 1];
#pragma GCC unroll 8
      for (uint32_t v = 0; v < V; ++v) {
        Lanes w0, w1;
        std::memcpy(&w0, row + c + v * kLanes, sizeof w0);
        std::memcpy(&w1, row + c + 1 + v * kLanes, sizeof w1);
        even[v] = even[v] + t0 * w0;
        odd[v] = odd[v] + t1 * w1;
      }
    }
    if (c < tw) {
      const Lanes t0 = Lanes{} + trow[c];
#pragma GCC unroll 8
      for (uint32_t v = 0; v < V; ++v) {
        Lanes w0;
        std::memcpy(&w0, row + c + v * kLanes, sizeof w0);
        even[v] = even[v] + t0 * w0;
      }
    }
  }
#pragma GCC unroll 8
  for (uint32_t v = 0; v < V; ++v) {
    const Lanes sum = even[v] + odd[v];
    std::memcpy(out + v * kLanes, &sum, sizeof sum);
  }
}

// `vectors` (1 to kRowVectors) groups of eight placements from x0 on.
VALLIX_VECTOR_KERNEL void correlate_row(const float* a_values, uint32_t a_width, const float* tc, uint32_t tw,
                                        uint32_t th, uint32_t x0, uint32_t y0, uint32_t vectors, float* out) {
  switch (vectors) {
    case 1:
      return correlate_vectors<1>(a_values, a_width, tc, tw, th, x0, y0, out);
    case 2:
      return correlate_vectors<2>(a_values, a_width, tc, tw, th, x0, y0, out);
    case 3:
      return correlate_vectors<3>(a_values, a_width, tc, tw, th, x0, y0, out);
    case 4:
      return correlate_vectors<4>(a_values, a_width, tc, tw, th, x0, y0, out);
    default:
      return correlate_vectors<5>(a_values, a_width, tc, tw, th, x0, y0, out);
  }
}

// The coarse sums a.S + r.R of the placements x0 .. x0 + 8V - 1 of row y0,
// one per lane, over the template's bw x bh blocks: `means` and `spreads` its
// per-block values, `sums` and `spreads_image` the block images (rows of
// `stride`), read B values apart.
template <uint32_t V>
[[gnu::always_inline]] inline void block_vectors(const float* sums, const float* spreads_image, size_t stride,
                                                 const float* means, const float* spreads, uint32_t bw, uint32_t bh,
                                                 uint32_t x0, uint32_t y0, float* out) {
  Lanes by_mean[V] = {}, by_spread[V] = {};
  for (uint32_t j = 0; j < bh; ++j) {
    const size_t row = size_t{y0 + kBlockSide * j} * stride + x0;
    for (uint32_t i = 0; i < bw; ++i) {
      const Lanes m = Lanes{} + means[j * bw + i];
      const Lanes r = Lanes{} + spreads[j * bw + i];
      const size_t at = row + kBlockSide * i;
#pragma GCC unroll 8
      for (uint32_t v = 0; v < V; ++v) {
        Lanes s0, r0;
        std::memcpy(&s0, sums + at + v * kLanes, sizeof s0);
        std::memcpy(&r0, spreads_image + at + v * kLanes, sizeof r0);
        by_mean[v] = by_mean[v] + m * s0;
        by_spread[v] = by_spread[v] + r * r0;
      }
    }
  }
#pragma GCC unroll 8
  for (uint32_t v = 0; v < V; ++v) {
    const Lanes sum = by_mean[v] + by_spread[v];
    std::memcpy(out + v * kLanes, &sum, sizeof sum);
  }
}

VALLIX_VECTOR_KERNEL void block_row(const float* sums, const float* spreads_image, size_t stride, const float* means,
                                    const float* spreads, uint32_t bw, uint32_t bh, uint32_t x0, uint32_t y0,
                                    uint32_t vectors, float* out) {
  switch (vectors) {
    case 1:
      return block_vectors<1>(sums, spreads_image, stride, means, spreads, bw, bh, x0, y0, out);
    case 2:
      return block_vectors<2>(sums, spreads_image, stride, means, spreads, bw, bh, x0, y0, out);
    case 3:
      return block_vectors<3>(sums, spreads_image, stride, means, spreads, bw, bh, x0, y0, out);
    case 4:
      return block_vectors<4>(sums, spreads_image, stride, means, spreads, bw, bh, x0, y0, out);
    default:
      return block_vectors<5>(sums, spreads_image, stride, means, spreads, bw, bh, x0, y0, out);
  }
}

}  // namespace

void summarise_blocks(Template& t) {
  const uint32_t bw = (t.width + kBlockSide - 1) / kBlockSide;
  const uint32_t bh = (t.height + kBlockSide - 1) / kBlockSide;
  t.blocks_wide = bw;
  t.blocks_high = bh;
  t.block_means.assign(size_t{bw} * bh, 0.0f);
  t.block_spreads.assign(size_t{bw} * bh, 0.0f);
  double squares = 0.0, errors = 0.0;
  const double cells = double(kBlockSide) * kBlockSide;
  for (uint32_t j = 0; j < bh; ++j) {
    for (uint32_t i = 0; i < bw; ++i) {
      // The block's values, zeros past the template's edges.
      double values[kBlockSide * kBlockSide] = {};
      for (uint32_t r = 0; r < kBlockSide; ++r)
        for (uint32_t c = 0; c < kBlockSide; ++c) {
          const uint32_t x = i * kBlockSide + c, y = j * kBlockSide + r;
          if (x < t.width && y < t.height) values[r * kBlockSide + c] = t.centred[size_t{y} * t.width + x];
        }
      double sum = 0.0;
      for (double v : values) sum += v;
      const float mean = static_cast<float>(sum / cells);
      double apart = 0.0, magnitude = 0.0, spread = 0.0;
      for (double v : values) {
        const double d = v - double(mean);
        apart += d;
        magnitude += std::fabs(d);
        spread += d * d;
      }
      const size_t b = size_t{j} * bw + i;
      t.block_means[b] = mean;
      t.block_spreads[b] = rounded_up(std::sqrt(spread * (1.0 + kShortSumSlack)));
      const double error = (std::fabs(apart) + kShortSumSlack * magnitude) / cells;
      errors += error * error;
      squares += double(mean) * mean + double(t.block_spreads[b]) * t.block_spreads[b];
    }
  }
  t.block_norm = std::sqrt(squares) * (1.0 + kShortSumSlack);
  t.block_mean_error = std::sqrt(errors) * (1.0 + kShortSumSlack);
}

BlockImages block_images(const float* values, uint32_t width, uint32_t height) {
  BlockImages out;
  out.stride = static_cast<uint32_t>(block_images_stride(width));
  out.sums.assign(size_t{out.stride} * height, 0.0f);
  out.spreads.assign(size_t{out.stride} * height, 0.0f);
  const double cells = double(kBlockSide) * kBlockSide;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      double block[kBlockSide * kBlockSide] = {};
      for (uint32_t r = 0; r < kBlockSide; ++r)
        for (uint32_t c = 0; c < kBlockSide; ++c)
          if (x + c < width && y + r < height) block[r * kBlockSide + c] = values[size_t{y + r} * width + x + c];
      double sum = 0.0;
      for (double v : block) sum += v;
      const double mean = sum / cells;
      double spread = 0.0;
      for (double v : block) spread += (v - mean) * (v - mean);  // no smaller about any other centre
      out.sums[size_t{y} * out.stride + x] = static_cast<float>(sum);
      out.spreads[size_t{y} * out.stride + x] = rounded_up(std::sqrt(spread * (1.0 + kShortSumSlack)));
    }
  }
  return out;
}

PlacementBound::PlacementBound(const float* padded, uint32_t width, uint32_t height, const BlockImages* blocks)
    : padded_(padded), blocks_(blocks), width_(width), height_(height) {
  const size_t stride = size_t{width} + 1;
  sum_.assign(stride * (height + 1), 0.0);
  square_sum_.assign(stride * (height + 1), 0.0);
  nonzero_.assign(stride * (height + 1), 0);
  for (uint32_t y = 0; y < height; ++y) {
    double run = 0.0, square_run = 0.0;
    uint32_t count = 0;
    for (uint32_t x = 0; x < width; ++x) {
      const double v = padded[size_t{y} * width + x];
      run += v;
      square_run += v * v;  // exact: a float's square fits a double
      count += v != 0.0;
      const size_t at = (y + 1) * stride + x + 1;
      sum_[at] = sum_[at - stride] + run;
      square_sum_[at] = square_sum_[at - stride] + square_run;
      nonzero_[at] = nonzero_[at - stride] + count;
    }
  }
  // Each running sum is at most the total and went through at most
  // 2 (width + height) roundings; a window combines four of them in three
  // more operations.
  const double roundings = 8.0 * (double(width) + double(height)) + 16.0;
  sum_error_ = roundings * kDoubleUnit * sum_.back() * 1.01;
  square_sum_error_ = roundings * kDoubleUnit * square_sum_.back() * 1.01;
}

template <class T>
T PlacementBound::window(const std::vector<T>& sums, uint32_t x, uint32_t y, uint32_t w, uint32_t h) const {
  const size_t stride = size_t{width_} + 1;
  return sums[(y + h) * stride + x + w] - sums[y * stride + x + w] - sums[(y + h) * stride + x] + sums[y * stride + x];
}

PlacementBound::Constants PlacementBound::constants(const Template& t) {
  const double n = double(t.centred.size());
  return Constants{n, rounding_growth(n + 1), rounding_growth(n + 3), t.norm * (1.0 - (n + 2) * kDoubleUnit),
                   std::fabs(t.sum) + n * kDoubleUnit * t.magnitude};
}

double PlacementBound::from_correlation(const Template& t, const Constants& k, uint32_t x, uint32_t y,
                                        double correlation) const {
  if (window(nonzero_, x, y, t.width, t.height) == 0)
    return 0.0;  // all zeros: the exact mean, differences and spread are 0, and so is the score
  const double n = k.n, g_mean = k.g_mean, g = k.g, norm_low = k.norm_low, sum_t = k.sum_t;
  const double s1 = window(sum_, x, y, t.width, t.height);
  const double s2 = window(square_sum_, x, y, t.width, t.height);
  const double e1 = sum_error_, e2 = square_sum_error_;
  const double mean = s1 / n;
  const double mean_high = (std::fabs(s1) + e1) / n * (1.0 + 2 * kDoubleUnit);
  const double spread = s2 - s1 * s1 / n;
  const double spread_low =
      spread - e2 - (2 * std::fabs(s1) + e1) * e1 / n - 8 * kDoubleUnit * (std::fabs(s2) + s1 * s1 / n);
  if (!(spread_low > 0.0) || !(norm_low > 0.0)) return std::numeric_limits<double>::infinity();
  const double numerator = correlation - mean * t.sum + e1 / n * sum_t + g_mean * mean_high * sum_t;
  const double cosine = numerator > 0.0 ? numerator / (norm_low * std::sqrt(spread_low)) : 0.0;
  return (cosine + 2 * g) * (1 + 4 * g) * (1 + 1e-9) + 1e-9;
}

void PlacementBound::bounds(const Template& t, uint32_t x0, uint32_t y0, uint32_t used, double* out) const {
  const double g_n = rounding_growth(double(t.centred.size()));
  const double norm_high = t.norm * (1.0 + (double(t.centred.size()) + 2) * kDoubleUnit);
  const Constants k = constants(t);
  float correlation[kRowVectors * kLanes];
  for (uint32_t done = 0; done < used; done += kRowVectors * kLanes) {
    const uint32_t count = std::min(used - done, kRowVectors * kLanes);
    correlate_row(padded_, width_, t.centred.data(), t.width, t.height, x0 + done, y0, (count + kLanes - 1) / kLanes,
                  correlation);
    for (uint32_t l = 0; l < count; ++l) {
      const uint32_t x = x0 + done + l;
      // The single-precision correlation lies within g(n) |c| |w| of the exact one.
      const double s2 = window(square_sum_, x, y0, t.width, t.height);
      out[done + l] =
          from_correlation(t, k, x, y0, double(correlation[l]) + g_n * norm_high * std::sqrt(s2 + square_sum_error_));
    }
  }
}

void PlacementBound::coarse_bounds(const Template& t, uint32_t y0, uint32_t used, double* out) const {
  // The roundings of the coarse sum, taken over the whole searched image:
  // |(S, R)| of any window is at most B times the length of all its values.
  const double blocks = double(t.block_means.size());
  const double reach = double(kBlockSide) * std::sqrt((square_sum_.back() + square_sum_error_) * (1.0 + 8 * kUnit));
  const double margin = ((rounding_growth(2 * blocks) + 4 * kUnit) * t.block_norm + t.block_mean_error) * reach;
  const Constants k = constants(t);
  float coarse[kRowVectors * kLanes];
  for (uint32_t done = 0; done < used; done += kRowVectors * kLanes) {
    const uint32_t count = std::min(used - done, kRowVectors * kLanes);
    block_row(blocks_->sums.data(), blocks_->spreads.data(), blocks_->stride, t.block_means.data(),
              t.block_spreads.data(), t.blocks_wide, t.blocks_high, done, y0, (count + kLanes - 1) / kLanes, coarse);
    for (uint32_t l = 0; l < count; ++l)
      out[done + l] = from_correlation(t, k, done + l, y0, double(coarse[l]) + margin);
  }
}

}  // namespace vallix::contained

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

double rounding_growth(double k) { return k * kUnit / (1.0 - k * kUnit); }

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

}  // namespace

PlacementBound::PlacementBound(const float* padded, uint32_t width, uint32_t height)
    : padded_(padded), width_(width), height_(height) {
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

void PlacementBound::bounds(const Template& t, uint32_t x0, uint32_t y0, uint32_t used, double* out) const {
  const double n = double(t.centred.size());
  const double g_n = rounding_growth(n);
  const double g_mean = rounding_growth(n + 1);
  const double g = rounding_growth(n + 3);
  const double norm_error = (n + 2) * kDoubleUnit;
  const double norm_low = t.norm * (1.0 - norm_error);
  const double norm_high = t.norm * (1.0 + norm_error);
  const double sum_t = std::fabs(t.sum) + n * kDoubleUnit * t.magnitude;
  float correlation[kRowVectors * kLanes];
  for (uint32_t done = 0; done < used; done += kRowVectors * kLanes) {
    const uint32_t count = std::min(used - done, kRowVectors * kLanes);
    correlate_row(padded_, width_, t.centred.data(), t.width, t.height, x0 + done, y0, (count + kLanes - 1) / kLanes,
                  correlation);
    for (uint32_t l = 0; l < count; ++l) {
      const uint32_t x = x0 + done + l;
      double& bound = out[done + l];
      if (window(nonzero_, x, y0, t.width, t.height) == 0) {
        bound = 0.0;  // all zeros: the exact mean, differences and spread are 0, and so is the score
        continue;
      }
      const double s1 = window(sum_, x, y0, t.width, t.height);
      const double s2 = window(square_sum_, x, y0, t.width, t.height);
      const double e1 = sum_error_, e2 = square_sum_error_;
      const double mean = s1 / n;
      const double mean_high = (std::fabs(s1) + e1) / n * (1.0 + 2 * kDoubleUnit);
      const double spread = s2 - s1 * s1 / n;
      const double spread_low =
          spread - e2 - (2 * std::fabs(s1) + e1) * e1 / n - 8 * kDoubleUnit * (std::fabs(s2) + s1 * s1 / n);
      if (!(spread_low > 0.0) || !(norm_low > 0.0)) {
        bound = std::numeric_limits<double>::infinity();
        continue;
      }
      const double numerator = double(correlation[l]) + g_n * norm_high * std::sqrt(s2 + e2) - mean * t.sum +
                               e1 / n * sum_t + g_mean * mean_high * sum_t;
      const double cosine = numerator > 0.0 ? numerator / (norm_low * std::sqrt(spread_low)) : 0.0;
      bound = (cosine + 2 * g) * (1 + 4 * g) * (1 + 1e-9) + 1e-9;
    }
  }
}

}  // namespace vallix::contained

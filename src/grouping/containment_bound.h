// Upper bounds on containment scores, for deciding "below the limit" without
// scoring every placement exactly.
//
// Most pairs that the content pass examines are merely alike, and their
// every placement scores far below the limit. The exact score of a placement
// takes three passes over the template in a fixed order; a bound takes one:
// the template's correlation with the window, in any order, with the
// window's mean and spread from running sums. The bound covers every rounding
// of the exact single-precision score (of its sums, its mean, its products,
// the square root and the division), so a placement whose bound lies below
// the limit cannot reach it, and only the others are scored exactly.
#pragma once

#include <cstdint>
#include <vector>

#include "grouping/containment.h"

namespace vallix::contained {

class PlacementBound {
 public:
  // Over the searched working image, `padded` as PreparedPicture holds it.
  PlacementBound(const float* padded, uint32_t width, uint32_t height);

  // Upper bounds of the exact scores of `t` at placements x0 .. x0 + used - 1
  // of row y0, into out[0 .. used - 1]; infinity where none can be given (a
  // window too flat to bound).
  void bounds(const Template& t, uint32_t x0, uint32_t y0, uint32_t used, double* out) const;

 private:
  // Sums of the values and of their squares over [0, x) x [0, y), in double
  // precision, (width + 1) x (height + 1) each; and how far their rounding
  // may take them from the exact sums.
  template <class T>
  T window(const std::vector<T>& sums, uint32_t x, uint32_t y, uint32_t w, uint32_t h) const;

  const float* padded_;
  uint32_t width_;
  uint32_t height_;
  std::vector<double> sum_;
  std::vector<double> square_sum_;
  std::vector<uint32_t> nonzero_;  // count of values other than 0, exact
  double sum_error_ = 0.0;
  double square_sum_error_ = 0.0;
};

}  // namespace vallix::contained

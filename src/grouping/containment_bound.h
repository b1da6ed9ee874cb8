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
//
// Even that one pass costs as much as the placements are many, and most
// placements of an unrelated picture fall far below the limit. The coarse
// bound looks at blocks of 4 x 4 values instead: a block's part of the
// correlation is its template mean times the window's block sum plus at most
// the product of the two blocks' spreads about their means (Cauchy-Schwarz),
// and block sums and spreads of the searched image are computed once per
// picture. So a placement costs two products per block rather than one per
// value, and only where the coarse bound may reach the limit does the fine
// one run.
#pragma once

#include <cstdint>
#include <vector>

#include "grouping/containment.h"

namespace vallix::contained {

class PlacementBound {
 public:
  // Over the searched working image, `padded` as PreparedPicture holds it;
  // `blocks`, its block images, are needed only for coarse bounds.
  PlacementBound(const float* padded, uint32_t width, uint32_t height, const BlockImages* blocks = nullptr);

  // Upper bounds of the exact scores of `t` at placements x0 .. x0 + used - 1
  // of row y0, into out[0 .. used - 1]; infinity where none can be given (a
  // window too flat to bound).
  void bounds(const Template& t, uint32_t x0, uint32_t y0, uint32_t used, double* out) const;

  // Coarser upper bounds of the same scores, from the block images, for the
  // placements 0 .. used - 1 of row y0.
  void coarse_bounds(const Template& t, uint32_t y0, uint32_t used, double* out) const;

 private:
  // What the bound of every placement of one template shares.
  struct Constants {
    double n;
    double g_mean;  // rounding growth of the window's mean
    double g;       // of the score's other sums
    double norm_low;
    double sum_t;  // the template's sum, at most
  };
  static Constants constants(const Template& t);

  // The bound of the score at (x, y) from an upper bound of the correlation
  // of the template with the window (the exact sum of products).
  double from_correlation(const Template& t, const Constants& k, uint32_t x, uint32_t y, double correlation) const;

  // Sums of the values and of their squares over [0, x) x [0, y), in double
  // precision, (width + 1) x (height + 1) each; and how far their rounding
  // may take them from the exact sums.
  template <class T>
  T window(const std::vector<T>& sums, uint32_t x, uint32_t y, uint32_t w, uint32_t h) const;

  const float* padded_;
  const BlockImages* blocks_;
  uint32_t width_;
  uint32_t height_;
  std::vector<double> sum_;
  std::vector<double> square_sum_;
  std::vector<uint32_t> nonzero_;  // count of values other than 0, exact
  double sum_error_ = 0.0;
  double square_sum_error_ = 0.0;
};

}  // namespace vallix::contained

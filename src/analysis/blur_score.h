// The blur score: one number per photo that grows with sharpness.
//
// The measure is the spread of the 4-neighbour Laplacian of a box-blurred
// copy, taken per 64 x 64 tile and divided by the tile's own contrast (so a
// dim but sharp tile is not judged soft), read off at the third-best tile so
// that a single sharp speck does not carry a blurry photo. Flat tiles take no
// part. The small blur first keeps sensor noise from counting as detail.
//
// Laplacian and pixel sums are exact integers; only the per-tile variances
// are computed in double precision. Everything here is a pure function.
#pragma once

#include <cstdint>

#include "core/image.h"

namespace vallix {

// Blur score of a photo's 8-bit luma image, >= 0. An image wider than 1024
// pixels is first reduced to 1024 wide (aspect kept), which bounds the cost
// per photo. 0 for an image under 3 pixels either way and for one without a
// single textured tile. The score is the smaller of the whole image's and 1.4
// times the central 55 %'s, so sharpness only at the edges cannot carry it.
double blur_measure(const LumaImage& image);
inline constexpr uint32_t kBlurWidthLimit = 1024;

// 3 x 3 box blur, rounded down. Pixels near the border average only the
// neighbours inside the image.
LumaImage box_blur3(const LumaImage& image);

// Score of the region [x0, x1) x [y0, y1) of an already blurred image, which
// it must lie inside: the region is cut into 64 x 64 tiles from its top-left
// corner (narrower ones at the right and bottom, strips under 3 pixels
// dropped), each textured tile valued Laplacian variance / contrast, and the
// third-highest value returned (the lowest when there are fewer than three).
double tile_laplacian_score(const LumaImage& blurred, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1);

// Sharpness of one 64 x 64 tile, blurred on its own (the border rule of
// `box_blur3` at the tile's edges).
struct LaplacianVariance {
  // Laplacian variance over the 62 x 62 interior divided by the tile's
  // contrast (pixel variance clamped to 1 ... 200); 0 when the Laplacian
  // variance is below 0.5.
  double score = 0.0;
  // Mean of the interior's Laplacian.
  double mean = 0.0;
};
// The top-left 64 x 64 pixels of `tile`. An image smaller than 64 x 64 (which
// no caller passes) scores 0.
LaplacianVariance laplacian_variance(const LumaImage& tile);
// The same for the 64 x 64 tile of `image` whose top-left pixel is (x0, y0),
// without cutting it out first; the tile must lie inside the image.
LaplacianVariance laplacian_variance(const LumaImage& image, uint32_t x0, uint32_t y0);

}  // namespace vallix

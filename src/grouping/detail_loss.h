// The enlargement test of pixel refinement: is the larger of two photos only
// an enlarged copy of the smaller one?
//
// Both grey images are shrunk by the ratio of their sizes and enlarged back.
// An enlargement carries no detail beyond what the smaller photo had, so it
// comes back almost unchanged; a real photo loses much. The larger photo's
// loss, relative to the smaller one's, decides.
#pragma once

#include <optional>

#include "core/image.h"
#include "core/state.h"

namespace vallix {

// How much detail `image` (w x h) loses when shrunk to round(x w) x round(x h)
// with the triangle resampler and enlarged back with Catmull-Rom: the sum of
// squared differences over the sum of squared deviations from the mean, in
// double precision. None unless the shrunk size is below the image's on both
// sides and at least 16 x 16, or when the image is flat.
std::optional<double> detail_loss(const LumaImage& image, double x);

// x for a kept photo of kept_w x kept_h pixels and a runner-up of
// runner_w x runner_h: the square root of R's pixels over K's, in double
// precision. Turning either photo upright leaves it unchanged.
double enlargement_ratio(uint32_t kept_w, uint32_t kept_h, uint32_t runner_w, uint32_t runner_h);

// Whether the enlargement test measures a pair at ratio x: 0.3 <= x < 0.97.
// Outside (and for NaN) the verdict is none without any measurement.
bool enlargement_ratio_tested(double x);

// The verdict for the kept photo K and the runner-up R: with x = the square
// root of R's pixels over K's, none when x < 0.3, x >= 0.97 or NaN, or when
// either loss cannot be measured or R's is not positive; otherwise yes when
// K's loss over R's is below a limit that rises from 0.22 (x up to 0.5) to
// 0.55 (x from 0.8 on), else no.
PixelVerdict enlargement_verdict(const LumaImage& kept, const LumaImage& runner_up);

}  // namespace vallix

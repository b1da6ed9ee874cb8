// Dominant colour: the photo's dominant hue and how much of it carries that
// hue, or nothing when no single hue dominates. The page sorts photos into
// colour buckets by the hue and picks bucket covers by the coverage.
//
// At most 20,000 evenly spaced pixels are converted to CIE L*a*b* (sRGB
// primaries, D65 white); those of medium lightness vote with their chroma
// into 36 hue bins of 10 degrees. The nine bins around the smoothed peak must
// hold most of the chroma and at least a fifth of the medium-lightness
// samples, and the hue is refined inside the peak. All arithmetic is f32 in
// the written order, so the hue of a photo never moves between runs.
#pragma once

#include <array>
#include <optional>

#include "core/image.h"
#include "core/photo.h"

namespace vallix::colour {

std::optional<Colour> dominant_colour(const Rgb8Image& image);

}  // namespace vallix::colour

namespace vallix {

// The sRGB transfer function (IEC 61966-2-1) for every 8-bit level, in f32.
// Built on first use; concurrent first callers wait for the one build.
const std::array<float, 256>& srgb_to_linear_table();

}  // namespace vallix

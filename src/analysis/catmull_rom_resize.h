// Exact-size resize of an 8-bit grey image with the Catmull-Rom cubic filter
// (the separable cubic with B = 0, C = 0.5).
//
// Pixel refinement enlarges a shrunk photo back to its size with it: the
// cubic keeps edges crisper than the triangle filter that shrank it, so a
// photo that is itself only an enlargement comes back almost unchanged.
#pragma once

#include <cstdint>

#include "core/image.h"

namespace vallix {

// The filter's weight at distance t: (9|t|^3 - 15t^2 + 6) / 6 below 1,
// (-3|t|^3 + 15t^2 - 24|t| + 12) / 6 below 2, else 0.
float catmull_rom(float t);

// Sample centres at (i + 0.5) x scale; the support is 2 source samples when
// enlarging and widens with the factor when shrinking; weights normalised to
// sum 1. Columns are filtered first into single-precision rows, then rows;
// results rounded half away from zero and limited to 0 ... 255. A zero target
// side gives an image without pixels, a source without pixels a black image.
LumaImage resize_catmull_rom(const LumaImage& image, uint32_t width, uint32_t height);

}  // namespace vallix

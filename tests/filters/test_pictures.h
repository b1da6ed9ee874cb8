// Pictures and LUTs that the colour tests share.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "filters/cube_reader.h"

namespace vallix::testing {

// 256 x 256 RGB where every pixel has its own colour: red x, green y, blue
// (7x + 13y) mod 256.
std::vector<uint8_t> all_colours_picture();

// Deterministic pseudo-random bytes.
std::vector<uint8_t> noise_bytes(size_t count, uint64_t seed);

// A LUT with only a 3D table of size n whose entry (r, g, b) is
// colour(r / (n-1), g / (n-1), b / (n-1)).
Lut lattice_lut(size_t n, const std::function<LutColour(float, float, float)>& colour);

// A minimal ICC v4 RGB display profile whose description is `text` (an
// "mluc" tag).
std::vector<uint8_t> icc_profile(const std::u16string& text);

// A minimal ICC v2 RGB display profile whose description is `text`: a
// "desc" tag in its shortest readable form, the ASCII text alone.
std::vector<uint8_t> icc_profile_v2(const std::string& text);

}  // namespace vallix::testing

// The reference picture for making a LUT in any photo editor: 512 x 512
// pixels, each a known colour of a 64 x 64 x 64 lattice laid out in the row
// order of a 3D ".cube" table (red fastest, then green, then blue). The user
// edits its colours elsewhere and imports the result (lut_import.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/expected.h"

namespace vallix::lut {

inline constexpr uint32_t kReferenceSide = 512;

// The 8-bit RGB pixels: pixel i = y x 512 + x holds the levels of red index
// i mod 64, green (i div 64) mod 64 and blue i div 4096, where index v has
// the level (v x 255 + 31) div 63.
std::vector<uint8_t> reference_pixels();

// Writes the picture as a PNG to `dest` (created, or replaced whole; the
// extension is not looked at). Fails with the encoder's or the system's text
// and then leaves `dest` as it was.
Expected<void> save_lut_reference(const std::string& dest);

}  // namespace vallix::lut

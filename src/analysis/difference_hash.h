// Difference hashes: a 128-bit fingerprint of a photo's picture that changes
// little when the photo is re-encoded, resized or slightly edited.
//
// Bits 0-63 are horizontal brightness steps of a 9 x 9 copy, bits 64-95
// vertical steps between the row pairs (0,1), (2,3), (4,5), (6,7), and bits
// 96-127 coarse colour bits of a 4 x 4 copy (red over green, green over blue).
// Grouping compares hashes by Hamming distance; the turned hashes find a copy
// that was rotated. A nearly flat picture has no hash: its steps would be
// noise, and it would match every other flat picture.
#pragma once

#include <array>
#include <optional>

#include "core/image.h"
#include "core/photo.h"

namespace vallix {

// The hash of `image` resized straight to 9 x 9 (its own proportions), or
// none when the 9 x 9 copy's luma variance is below 6. A present hash may be 0.
std::optional<u128> difference_hash(const Rgb8Image& image);

// Hashes of the image's 128 x 128 copy turned a quarter turn clockwise, a
// half turn and a quarter turn counter-clockwise, in that order; none when any
// of the three is flat.
std::optional<std::array<u128, 3>> turned_hashes(const Rgb8Image& image);

// The same two results from copies already resized (by the resampler, from
// the whole image): the 9 x 9 and 4 x 4 copies for the hash, the 128 x 128
// copy for the turned hashes. A scan makes these copies while the photo's
// rows stream past instead of reading the whole photo once per copy.
inline constexpr uint32_t kHashSide = 9;
inline constexpr uint32_t kHashColourSide = 4;
inline constexpr uint32_t kTurnSide = 128;
std::optional<u128> difference_hash_of(const Rgb8Image& nine, const Rgb8Image& four);
std::optional<std::array<u128, 3>> turned_hashes_of(const Rgb8Image& square);

}  // namespace vallix

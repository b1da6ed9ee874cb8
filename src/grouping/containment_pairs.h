// Containment confirmation of many pairs at once, for the content pass.
//
// A collection's look-alike pairs share their photos: at a few look-alikes
// per thousand, each photo of 10,000 meets dozens of partners, and making its
// working images (resizing, blurring, gradients) costs ten times more than
// sliding them. So each picture is decoded and prepared once per block of
// photos rather than twice per pair: the photos are cut into blocks whose
// prepared pictures fit half of a memory budget, and the pairs are worked
// through block pair by block pair, the lower block held while the higher
// ones pass. Pictures are decoded once more up front only to learn their
// sizes, which plan the blocks and which templates each photo needs.
//
// The decision is that of the plain test, pair by pair: a pair is confirmed
// when one picture is found in the other with a score of at least the limit,
// either way. A search stops once the limit is reached, since a higher score
// decides nothing more.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "grouping/content_pairs.h"

namespace vallix {

// Bytes of prepared pictures held at once by default.
inline constexpr size_t kContainmentMemory = size_t{256} << 20;

// For each pair, in order: 1 when the picture of one photo contains the
// other's with a score of at least `limit` in either direction, 0 otherwise
// or when either picture cannot be decoded. `images[p]` is the image file of
// position p, decoded by its extension.
std::vector<char> confirm_containment(const std::vector<std::string_view>& images,
                                      const std::vector<ContentPair>& pairs, float limit,
                                      size_t memory = kContainmentMemory);

}  // namespace vallix

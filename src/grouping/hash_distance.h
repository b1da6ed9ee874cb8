// Hamming distance of two 128-bit difference hashes: the number of differing
// bits, 0 to 128.
#pragma once

#include <cstdint>

#include "core/photo.h"

namespace vallix {

inline uint32_t hash_distance(u128 a, u128 b) {
  const u128 x = a ^ b;
  return static_cast<uint32_t>(__builtin_popcountll(static_cast<uint64_t>(x)) +
                               __builtin_popcountll(static_cast<uint64_t>(x >> 64)));
}

}  // namespace vallix

// Combines two hash values into one, for hash maps keyed by pairs.
#pragma once

#include <cstddef>

namespace vallix {

inline size_t hash_combine(size_t first, size_t second) {
  return first ^ (second + 0x9e3779b97f4a7c15ULL + (first << 6) + (first >> 2));
}

}  // namespace vallix

// Small records for grouping tests: a photo at a path with a size, and the
// hash helpers the tables use.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "core/photo.h"

namespace vallix::testing {

inline Record record_at(std::string path, uint64_t size = 1000) {
  Record r;
  r.photo.path = path;
  const size_t slash = path.rfind('/');
  r.photo.name = slash == std::string::npos ? path : path.substr(slash + 1);
  r.photo.preview = path;
  r.photo.size = size;
  r.photo.width = 100;
  r.photo.height = 100;
  return r;
}

// `base` with its lowest `bits` bits flipped: a hash at exactly that distance.
inline u128 flip_low(u128 base, unsigned bits) {
  for (unsigned i = 0; i < bits; ++i) base ^= u128{1} << i;
  return base;
}

// `base` with the bits from `from` (inclusive) to `to` (exclusive) flipped.
inline u128 flip_range(u128 base, unsigned from, unsigned to) {
  for (unsigned i = from; i < to; ++i) base ^= u128{1} << i;
  return base;
}

inline u128 random_hash(std::mt19937_64& rng) { return (static_cast<u128>(rng()) << 64) | rng(); }

}  // namespace vallix::testing

// A search for the hash row nearest to a photo's turned hashes, and the rule
// by which the searches keep their best row, shared by every index that
// answers it (so all of them give the very same rows).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/photo.h"

namespace vallix {

// A search for the row nearest to one of `hashes` within `limit`, never the
// row `skip` (the querying photo's own row, or none).
struct NearestQuery {
  std::array<u128, 3> hashes;
  uint32_t limit;
  size_t skip;
};

// The nearest row found so far and the farthest distance still worth a look:
// the limit until a row is found, then that row's distance (an equally near
// row may still be earlier). `row` is `none` until a row is found.
struct NearestBest {
  size_t row;
  uint32_t reach;

  // Takes `candidate` at `distance` when it is nearer than the best so far,
  // or as near and earlier.
  void consider(size_t candidate, uint32_t distance, size_t none) {
    if (distance > reach) return;
    if (row == none || distance < reach || candidate < row) *this = {candidate, distance};
  }
};

}  // namespace vallix

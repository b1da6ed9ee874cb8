// The disjoint-set forest of group formation: find with path halving, and a
// union that hangs the second root under the first (no balancing). Which
// photo ends up as a root never shows: only the sets are read.
#pragma once

#include <cstddef>
#include <numeric>
#include <vector>

namespace vallix {

class DisjointSets {
 public:
  explicit DisjointSets(size_t n) : parent_(n) { std::iota(parent_.begin(), parent_.end(), size_t{0}); }

  size_t find(size_t x) {
    while (parent_[x] != x) {
      parent_[x] = parent_[parent_[x]];
      x = parent_[x];
    }
    return x;
  }

  // Returns the root of the joined set.
  size_t unite(size_t a, size_t b) {
    const size_t ra = find(a), rb = find(b);
    if (ra != rb) parent_[rb] = ra;
    return ra;
  }

  size_t size() const { return parent_.size(); }

 private:
  std::vector<size_t> parent_;
};

}  // namespace vallix

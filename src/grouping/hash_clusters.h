// Hash clusters: each photo not yet claimed by an earlier leader leads, and
// claims every later unclaimed photo within the threshold of its own hash
// (distances to the leader only, so no chaining).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/photo.h"
#include "grouping/hash_search.h"

namespace vallix {

// Rows of the hash table: the photos that have a hash and are no videos, in
// input order.
struct HashTable {
  HashColumns hashes;
  std::vector<size_t> position;
};

HashTable hash_table(const std::vector<Record>& records);

// The clusters as claims: for every row of the hash table, the row of the
// leader that claims it (its own row when it leads) and its distance to that
// leader. The sets are joined only by join_clusters_and_turned, which may
// take a turned copy out of its cluster first.
struct ClusterClaims {
  std::vector<size_t> leader;
  std::vector<uint32_t> distance;

  bool member(size_t row) const { return leader[row] != row; }
};

// The claims of the rows of `table` at `threshold`: the same as walking the
// photos one by one, worked in parallel blocks.
ClusterClaims hash_clusters(const HashTable& table, uint32_t threshold);

}  // namespace vallix

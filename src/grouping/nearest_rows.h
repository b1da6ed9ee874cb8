// The nearest-row search of the turned pass: each batch of queries goes to
// whichever of two indexes of the hash rows costs it less. The ball scan
// measures one leader per cluster, whatever the limit, and the rows of the
// clusters within reach (many where hashes crowd); the block index looks only
// near the query's own bits, which is far cheaper at tight limits and on many
// rows but grows quickly with the limit. Both find the same rows.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "grouping/hash_balls.h"
#include "grouping/hash_blocks.h"
#include "grouping/hash_clusters.h"
#include "grouping/nearest_query.h"

namespace vallix {

class NearestRows {
 public:
  NearestRows(const HashTable& table, const ClusterClaims& claims) : table_(table), balls_(table, claims) {}

  // As HashBalls::nearest: for every query, the row nearest to one of its
  // hashes within its limit (of equal distances the earliest), never its
  // `skip`; rows() when there is none. The block index is built at the first
  // batch it pays for, and kept for the next.
  std::vector<size_t> nearest(const std::vector<NearestQuery>& queries);

  size_t rows() const { return balls_.rows(); }

 private:
  const HashTable& table_;
  HashBalls balls_;
  std::optional<HashBlocks> blocks_;
};

}  // namespace vallix

#include "grouping/nearest_rows.h"

#include <algorithm>

namespace vallix {

std::vector<size_t> NearestRows::nearest(const std::vector<NearestQuery>& queries) {
  uint32_t loosest = 0;
  for (const NearestQuery& q : queries) loosest = std::max(loosest, q.limit);
  const size_t hashes = queries.size() * 3;
  const double scan = balls_.sampled_work(queries);
  if (!blocks_)
    if (const size_t blocks = HashBlocks::block_count_for(rows(), hashes, loosest, scan))
      blocks_.emplace(table_.hashes, blocks);
  // Hashes that crowd make the blocks dearer than random ones would: measured again on the rows' own keys.
  if (blocks_ && blocks_->expected_work(hashes, loosest) < scan) return blocks_->nearest(queries);
  return balls_.nearest(queries);
}

}  // namespace vallix

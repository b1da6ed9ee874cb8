#include "grouping/hash_clusters.h"

#include <algorithm>
#include <array>

#include "core/parallel_each.h"
#include "grouping/hash_distance.h"

namespace vallix {
namespace {

// For every row q in [begin, end) of `hashes`: the first of the `leaders`
// within `threshold` of its hash, or leaders.size(). Leaders are taken in
// tiles that stay in the core's cache while a batch of rows runs over them;
// the rows are spread over the worker pool.
std::vector<size_t> first_leaders(const HashColumns& leaders, const HashColumns& hashes, size_t begin, size_t end,
                                  uint32_t threshold) {
  constexpr size_t kTile = 4096;  // 64 KiB of hash words
  const size_t none = leaders.size();
  std::vector<size_t> found(end - begin, none);
  parallel_ranges(end - begin, 16, [&](size_t q_begin, size_t q_end) {
    size_t open = q_end - q_begin;
    for (size_t tile = 0; tile < none && open > 0; tile += kTile) {
      const size_t tile_end = std::min(none, tile + kTile);
      for (size_t q = q_begin; q < q_end; ++q) {
        if (found[q] != none) continue;
        const std::array<u128, 1> hash{hashes.at(begin + q)};
        const size_t r = first_within(leaders, tile, tile_end, hash, threshold);
        if (r == tile_end) continue;
        found[q] = r;
        --open;
      }
    }
  });
  return found;
}

}  // namespace

HashTable hash_table(const std::vector<Record>& records) {
  HashTable t;
  t.hashes.reserve(records.size());
  t.position.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    if (!records[i].phash || records[i].photo.video) continue;
    t.hashes.push(*records[i].phash);
    t.position.push_back(i);
  }
  return t;
}

// A photo is claimed by the first leader before it within the threshold, and
// leads when no earlier leader claims it. Worked in blocks: the rows of a
// block look for their leader among the leaders of earlier blocks in
// parallel; then, in order, the rows left over look among the block's own new
// leaders or become leaders themselves. The claims are those of walking the
// photos one by one.
ClusterClaims hash_clusters(const HashTable& table, uint32_t threshold) {
  constexpr size_t kBlock = 1024;
  HashColumns leaders;
  std::vector<size_t> leader_row;
  const size_t n = table.hashes.size();
  ClusterClaims claims{std::vector<size_t>(n), std::vector<uint32_t>(n, 0)};
  for (size_t begin = 0; begin < n; begin += kBlock) {
    const size_t end = std::min(n, begin + kBlock);
    const size_t earlier = leaders.size();
    const std::vector<size_t> found = first_leaders(leaders, table.hashes, begin, end, threshold);
    for (size_t row = begin; row < end; ++row) {
      const std::array<u128, 1> hash{table.hashes.at(row)};
      size_t leader = found[row - begin];
      if (leader == earlier) leader = first_within(leaders, earlier, leaders.size(), hash, threshold);
      if (leader < leaders.size()) {
        claims.leader[row] = leader_row[leader];
        claims.distance[row] = hash_distance(leaders.at(leader), hash[0]);
      } else {
        claims.leader[row] = row;
        leaders.push(hash[0]);
        leader_row.push_back(row);
      }
    }
  }
  return claims;
}

}  // namespace vallix

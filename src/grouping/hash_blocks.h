// An index of hash rows that finds the rows within a distance of a hash
// without measuring every row: the 128 bits are cut into blocks (each block a
// spread of bits from all over the hash, so that its keys crowd little), and
// every block keeps the rows sorted by that block's bits. Two hashes within `limit`
// of each other differ, over m blocks, in at most r_j bits of some block j
// whenever the r_j + 1 add up to more than `limit` (otherwise every block
// would differ in more and the total would pass the limit). So a search looks
// in each block only at the keys within r_j bits of its own, and measures the
// rows found there; nothing within the limit is missed.
//
// A search measures about rows * (keys within r_j) / 2^width rows per block
// instead of every row: far fewer at tight limits and wide blocks, but the
// keys within r_j grow quickly with the limit, and at a loose limit a scan of
// every row is cheaper (`expected_work` says which is). A search that finds
// a near row stops early: see `nearest`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "grouping/hash_search.h"
#include "grouping/nearest_query.h"

namespace vallix {

class HashBlocks {
 public:
  // The rows of `hashes` cut into `blocks` blocks (6 to 128; so no block is
  // wider than 22 bits). Builds on the worker pool.
  HashBlocks(const HashColumns& hashes, size_t blocks);

  // The block count with the least expected work (nanoseconds) for building
  // the index and searches of `hashes` hashes at `limit` over `rows`
  // uniformly random hashes; 0 when none comes below `scan_work`, the work of
  // the same searches without the index.
  static size_t block_count_for(size_t rows, size_t hashes, uint32_t limit, double scan_work);

  // The expected work of searches of `hashes` hashes at `limit`, from the
  // rows' own keys: hashes that crowd share keys, and a look at a crowded key
  // measures more rows.
  double expected_work(size_t hashes, uint32_t limit) const;

  // For every query, the row nearest to one of its hashes within its limit
  // (of equal distances the earliest row), never its `skip`; rows() when
  // there is none. The same rows as measuring every row. Runs on the worker
  // pool; the answer does not depend on the thread count.
  std::vector<size_t> nearest(const std::vector<NearestQuery>& queries) const;

  size_t rows() const { return rows_; }

 private:
  struct Block {
    unsigned start = 0;  // its lowest bit
    unsigned width = 0;
    std::vector<uint32_t> offset;  // where each key's rows begin in `hashes`, and the end
    HashColumns hashes;            // the rows' hashes by key, rows in order within a key
    std::vector<uint32_t> row;     // the row of each entry
    double crowding = 0;           // rows sharing the key of a row, on average over the rows
  };
  struct Probes;
  static constexpr uint32_t kNoneUnseen = 1000;  // farther than any two hashes

  // Measures the probes against the rows whose keys lie `weight` bits from theirs.
  void search(const Block& block, int weight, Probes& probes) const;
  // Every hash of the queries that search block j at all (query * 3 + which
  // hash), by its key in the block.
  std::vector<uint32_t> items_by_key(const std::vector<NearestQuery>& queries, size_t j) const;
  // The probes of block j in round w into `probes`: those of `items` whose
  // query is still open and searches the block that far, with their nearest
  // rows so far.
  void round_probes(const std::vector<NearestQuery>& queries, const std::vector<uint32_t>& items, size_t j, int w,
                    const std::vector<uint8_t>& open, const std::vector<NearestBest>& best, Probes& probes) const;
  // How far block j is searched for a query within `limit`: -1 when not at all.
  int searched_radius(uint32_t limit, size_t j) const;
  // The least distance of a row not yet measured after `rounds` rounds of a
  // search within `limit`; kNoneUnseen when every row has been.
  uint32_t unseen_distance(uint32_t limit, int rounds) const;

  std::vector<Block> blocks_;
  size_t rows_ = 0;
};

}  // namespace vallix

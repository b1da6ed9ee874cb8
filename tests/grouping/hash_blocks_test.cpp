#include "grouping/hash_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "grouping/hash_balls.h"
#include "grouping/hash_clusters.h"
#include "grouping/hash_distance.h"
#include "record_builder.h"

namespace vallix {
namespace {

using testing::random_hash;

// `base` with `bits` bits flipped: at random places, or spread evenly over the
// 128 so that every block differs in about as many bits as the others (the
// hardest case for a search that looks at blocks).
u128 flipped(u128 base, unsigned bits, bool spread, std::mt19937_64& rng) {
  std::vector<unsigned> places(128);
  for (unsigned i = 0; i < 128; ++i) places[i] = i;
  if (spread) {
    for (unsigned i = 0; i < bits; ++i) base ^= u128{1} << (i * 128 / bits + rng() % 2) % 128;
    return base;
  }
  std::shuffle(places.begin(), places.end(), rng);
  for (unsigned i = 0; i < bits; ++i) base ^= u128{1} << places[i];
  return base;
}

size_t straightforward_nearest(const std::vector<u128>& rows, const NearestQuery& q) {
  size_t found = rows.size();
  uint32_t nearest = std::min<uint32_t>(q.limit, 128) + 1;
  for (size_t r = 0; r < rows.size(); ++r) {
    if (r == q.skip) continue;
    for (u128 h : q.hashes)
      if (const uint32_t d = hash_distance(rows[r], h); d < nearest) nearest = d, found = r;
  }
  return found;
}

// Rows in families around a few centres (copies among them, so that ties
// fall to the earliest row), with random rows between; queries at distances
// around `limit` from a row, some skipping that very row.
struct Fixture {
  std::vector<u128> rows;
  HashColumns columns;
  std::vector<NearestQuery> queries;
};

Fixture fixture(uint32_t limit, std::mt19937_64& rng) {
  Fixture f;
  std::vector<u128> centres(12);
  for (u128& c : centres) c = random_hash(rng);
  for (size_t i = 0; i < 500; ++i) {
    const u128 centre = centres[rng() % centres.size()];
    const u128 h = rng() % 3 == 0   ? random_hash(rng)
                   : rng() % 5 == 0 ? centre
                                    : flipped(centre, static_cast<unsigned>(rng() % 40), rng() % 2, rng);
    f.rows.push_back(h);
    f.columns.push(h);
  }
  const auto around_limit = [&] {
    const int d = static_cast<int>(std::min<uint32_t>(limit, 128)) + static_cast<int>(rng() % 5) - 2;
    return static_cast<unsigned>(std::clamp(d, 0, 128));
  };
  for (size_t i = 0; i < 150; ++i) {
    NearestQuery q{};
    const size_t near_row = rng() % f.rows.size();
    for (u128& h : q.hashes)
      h = rng() % 3 == 0 ? random_hash(rng)
                         : flipped(f.rows[rng() % 4 ? near_row : rng() % f.rows.size()],
                                   rng() % 2 ? around_limit() : static_cast<unsigned>(rng() % 6), rng() % 2, rng);
    q.limit = limit;
    q.skip = rng() % 3 == 0 ? near_row : static_cast<size_t>(-1);
    f.queries.push_back(q);
  }
  return f;
}

// The block index and the ball search give the rows of measuring every row,
// at the limits where the blocks' shares of the limit change (a block's share
// of limit + 1 steps up at multiples of the block count), at the tightest and
// loosest limits and beyond 128, for the block counts the pass chooses from
// and a fine-cut one.
TEST(HashBlocks, FindWhatMeasuringEveryRowFinds) {
  struct Case {
    size_t blocks;
    std::vector<uint32_t> limits;
  };
  const std::vector<Case> cases = {
      {6, {0, 1, 5, 6, 11, 12, 28}},
      {8, {0, 7, 8, 9, 15, 16, 28, 29, 48}},
      {16, {0, 15, 16, 28, 31, 32, 48, 64}},
      {128, {0, 1, 64, 127, 128, 129, 4294967295u}},
  };
  std::mt19937_64 rng(31);
  for (const Case& c : cases)
    for (uint32_t limit : c.limits) {
      SCOPED_TRACE(::testing::Message() << c.blocks << " blocks, limit " << limit);
      const Fixture f = fixture(limit, rng);
      HashTable table{f.columns, {}};
      for (size_t r = 0; r < f.rows.size(); ++r) table.position.push_back(r);
      const HashBalls balls(table, hash_clusters(table, std::min<uint32_t>(limit, 20)));
      const std::vector<size_t> by_blocks = HashBlocks(f.columns, c.blocks).nearest(f.queries);
      const std::vector<size_t> by_balls = balls.nearest(f.queries);
      size_t found = 0;
      for (size_t q = 0; q < f.queries.size(); ++q) {
        const size_t expected = straightforward_nearest(f.rows, f.queries[q]);
        EXPECT_EQ(by_blocks[q], expected) << "query " << q;
        EXPECT_EQ(by_balls[q], expected) << "query " << q;
        found += expected != f.rows.size();
      }
      EXPECT_GT(found, 0u);  // the fixture does reach rows at this limit
    }
}

}  // namespace
}  // namespace vallix

/*
 * Checks each hash search variant the processor supports against plain nested loops over the same
 * random hashes. Every hash is kept twice, in a vector for the loops and pushed in the same order
 * into HashColumns for the search, so row numbers agree on both sides. The generators have fixed
 * seeds, so a failing round comes up again on the same processor.
 */
#include "grouping/hash_search.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "grouping/hash_distance.h"
#include "record_builder.h"

namespace vallix {
namespace {

using testing::flip_low;
using testing::random_hash;

// Gives the lowest row in [begin, end) that lies within the threshold of at least one query,
// whichever query that is. With no such row, or an empty range, the answer is `end`, not the
// number of rows.
size_t reference_first_within(const std::vector<u128>& rows, size_t begin, size_t end, const std::vector<u128>& queries,
                              uint32_t threshold) {
  for (size_t r = begin; r < end; ++r)
    for (u128 q : queries)
      if (hash_distance(rows[r], q) <= threshold) return r;
  return end;
}

TEST(HashSearch, DistanceCountsDifferingBitsOfBothWords) {
  // Four bits set in each 64-bit half: against zero the distance is 4 + 4 = 8, and counting one
  // half alone would give 4.
  const u128 a = (u128{0xF0} << 64) | 0x0F;
  EXPECT_EQ(hash_distance(a, a), 0u);
  EXPECT_EQ(hash_distance(a, 0), 8u);
  EXPECT_EQ(hash_distance(0, ~u128{0}), 128u);
}

// Every variant the processor has gives the answer of the plain loop, for
// one to three queries, every threshold range and ragged row ranges.
TEST(HashSearch, EveryVariantMatchesTheStraightforwardLoop) {
  std::mt19937_64 rng(7);
  for (HashSearchVariant variant :
       {HashSearchVariant::plain, HashSearchVariant::popcnt, HashSearchVariant::avx2, HashSearchVariant::avx512}) {
    // A skipped variant draws nothing from `rng`, so the rows a later variant sees depend on which
    // ones ran before it.
    if (!hash_search_supported(variant)) continue;
    SCOPED_TRACE(hash_search_variant_name(variant));
    for (int round = 0; round < 300; ++round) {
      const size_t n = rng() % 70;
      const u128 centre = random_hash(rng);
      std::vector<u128> rows(n);
      HashColumns columns;
      for (u128& h : rows) {
        // Mostly far away, some near the centre at distances around the thresholds.
        h = rng() % 4 ? random_hash(rng) : flip_low(centre, static_cast<unsigned>(rng() % 40));
        columns.push(h);
      }
      std::vector<u128> queries(1 + rng() % 3);
      for (u128& q : queries) q = flip_low(centre, static_cast<unsigned>(rng() % 20));
      // No distance exceeds 128, so from 128 upwards the first row of a range that isn't empty
      // must match.
      const uint32_t threshold = std::vector<uint32_t>{0, 3, 10, 28, 64, 127, 128, 200, 4294967295u}[rng() % 9];
      // `begin` may equal `n`, which leaves an empty range at the very end.
      const size_t begin = n ? rng() % (n + 1) : 0;
      const size_t end = begin + (n > begin ? rng() % (n - begin + 1) : 0);
      EXPECT_EQ(first_within_using(variant, columns, begin, end, queries, threshold),
                reference_first_within(rows, begin, end, queries, threshold))
          << "round " << round;
    }
  }
}

// The pairs of every variant are those of the plain loop, each probe with its
// own limit, over probe runs that fill no vector, one or more and a ragged end.
TEST(HashSearch, EveryVariantPairsAsTheStraightforwardLoop) {
  std::mt19937_64 rng(11);
  for (int round = 0; round < 200; ++round) {
    const u128 centre = random_hash(rng);
    HashColumns rows, probes;
    std::vector<u128> row_hashes, probe_hashes;
    for (size_t i = rng() % 20; i > 0; --i) {
      row_hashes.push_back(flip_low(centre, static_cast<unsigned>(rng() % 40)));
      rows.push(row_hashes.back());
    }
    std::vector<uint32_t> limit;
    for (size_t i = rng() % 20; i > 0; --i) {
      probe_hashes.push_back(rng() % 5 ? flip_low(centre, static_cast<unsigned>(rng() % 40)) : random_hash(rng));
      probes.push(probe_hashes.back());
      limit.push_back(std::vector<uint32_t>{0, 5, 20, 28, 128}[rng() % 5]);
    }
    // The guard avoids a remainder by zero when there are no probes.
    const size_t first = probe_hashes.empty() ? 0 : rng() % probe_hashes.size();
    std::vector<std::pair<uint32_t, uint32_t>> expected;
    // Rows outside, probes inside: the comparison below covers order too. With rows 0 and 1,
    // probes 2 and 3 and all within limits, the pairs are (2,0), (3,0), (2,1), (3,1).
    for (size_t r = 0; r < row_hashes.size(); ++r)
      for (size_t p = first; p < probe_hashes.size(); ++p)
        if (hash_distance(row_hashes[r], probe_hashes[p]) <= limit[p])
          expected.emplace_back(static_cast<uint32_t>(p), static_cast<uint32_t>(r));
    for (HashSearchVariant variant :
         {HashSearchVariant::plain, HashSearchVariant::popcnt, HashSearchVariant::avx2, HashSearchVariant::avx512}) {
      if (!hash_search_supported(variant)) continue;
      std::vector<WithinPair> hits;
      // `limit` is passed from its start even when `first` is above 0, since limits are indexed by
      // the probe's own position.
      pairs_within_using(variant, rows, 0, row_hashes.size(), probes, first, probe_hashes.size(), limit.data(), hits);
      std::vector<std::pair<uint32_t, uint32_t>> found;
      for (const WithinPair& h : hits) found.emplace_back(h.probe, h.row);
      EXPECT_EQ(found, expected) << hash_search_variant_name(variant) << ", round " << round;
    }
  }
}

TEST(HashSearch, TheChosenVariantIsSupported) { EXPECT_TRUE(hash_search_supported(hash_search_variant())); }

}  // namespace
}  // namespace vallix

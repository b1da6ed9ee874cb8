// The embedding test of the content pass: every unordered pair of scanned
// photos with at least one new photo, tested once, whose embedding distance
// is at most 0.25.
//
// The first regroup after a scan tests every pair of the collection, so the
// search is the content pass's cost: 50,000 photos are 1.25 billion dot
// products. It runs as tiled dot products on the data-parallel pool: a tile
// of candidates against a block of eight photos, one photo per vector lane,
// each lane adding its products in list order from the first element, as
// the plain pair loop does. Distances and results are those of the plain
// loop, bit for bit, and come in its order.
#pragma once

#include <cstddef>
#include <vector>

namespace vallix {

// Largest embedding distance of a content match.
inline constexpr float kContentDistanceLimit = 0.25f;

// A pair of scanned positions (lower first) that passed the embedding test.
struct ContentPair {
  size_t lower;
  size_t higher;
  float distance;

  bool operator==(const ContentPair&) const = default;
};

// `embeddings` holds one entry per scanned photo (null: none, such as a
// video); `candidates` the new photos' positions in ascending order. For each
// candidate h in order, and each other position j in ascending order, except
// a candidate j below h (that pair was tested from j): the pair passes when
// both embeddings exist and 1 minus their dot product (over the common
// length, summed in single precision from the first element) is at most 0.25;
// NaN fails.
std::vector<ContentPair> find_content_pairs(const std::vector<const std::vector<float>*>& embeddings,
                                            const std::vector<size_t>& candidates);

// The same search as the plain pair loop, for the tests and the benchmark.
std::vector<ContentPair> find_content_pairs_plain(const std::vector<const std::vector<float>*>& embeddings,
                                                  const std::vector<size_t>& candidates);

}  // namespace vallix

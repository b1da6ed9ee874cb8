/*
 * Checks the search for pairs of photos whose embeddings lie close together, using small
 * hand-worked inputs and larger random ones. Each test builds a list of optional embeddings, turns
 * it into pointers with null for a missing one, and passes it on with the positions of the
 * candidate photos. The random inputs are judged by a plain search that must return an equal list,
 * order included.
 */
#include "grouping/content_pairs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace vallix {
namespace {

// The pointers refer into the argument, so the embeddings must outlive the result and not be moved
// meanwhile.
std::vector<const std::vector<float>*> pointers(const std::vector<std::optional<std::vector<float>>>& embeddings) {
  std::vector<const std::vector<float>*> out;
  for (const auto& e : embeddings) out.push_back(e ? &*e : nullptr);
  return out;
}

// An all-zero vector would divide by zero and come out as NaN.
std::vector<float> unit(std::vector<float> v) {
  float sum = 0.0f;
  for (float x : v) sum += x * x;
  for (float& x : v) x /= std::sqrt(sum);
  return v;
}

TEST(ContentPairs, EachPairWithANewPhotoOnceInCandidateOrder) {
  // Photos 0..4 all alike but 3; 4 has no embedding (a video).
  const std::vector<float> same = unit({1, 2, 3, 4});
  // Photo 3 is at right angles to the others: 1*4 - 2*3 + 3*2 - 4*1 = 0, so its distance is 1 and
  // it pairs with none.
  std::vector<std::optional<std::vector<float>>> e = {same, same, same, unit({4, -3, 2, -1}), std::nullopt, same};
  const auto p = pointers(e);
  // Candidates 1 and 5: 1 pairs with 0, 2, 5; 5 with 0 and 2 (not 1 again).
  const auto pairs = find_content_pairs(p, {1, 5});
  ASSERT_EQ(pairs.size(), 5u);
  const std::vector<std::pair<size_t, size_t>> expected = {{0, 1}, {1, 2}, {1, 5}, {0, 5}, {2, 5}};
  for (size_t i = 0; i < pairs.size(); ++i) {
    EXPECT_EQ(std::make_pair(pairs[i].lower, pairs[i].higher), expected[i]) << i;
    EXPECT_LE(pairs[i].distance, 1e-6f);
  }
  EXPECT_EQ(pairs, find_content_pairs_plain(p, {1, 5}));
  EXPECT_TRUE(find_content_pairs(p, {}).empty());
  EXPECT_TRUE(find_content_pairs(p, {4}).empty());
}

TEST(ContentPairs, LimitIsInclusiveAndNaNFails) {
  // Dot products 0.75 exactly (distance 0.25) and 0.74609375 (0.25390625).
  std::vector<std::optional<std::vector<float>>> e = {
      std::vector<float>{1, 0}, std::vector<float>{0.75f, 0}, std::vector<float>{0.74609375f, 0},
      std::vector<float>{NAN, 0}};
  // Photos 1 and 2 miss each other too: 0.75 x 0.74609375 is about 0.56, a distance of 0.44.
  const auto pairs = find_content_pairs(pointers(e), {0, 1, 2, 3});
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0], (ContentPair{0, 1, 0.25f}));
}

TEST(ContentPairs, TilesGiveThePlainLoopsResults) {
  std::mt19937 rng(5);
  std::normal_distribution<float> noise(0.0f, 1.0f);
  for (size_t length : {1u, 7u, 64u}) {
    // Clusters of near copies, so that many pairs pass, some lanes empty, and
    // photo counts that leave short tiles and blocks.
    std::vector<std::optional<std::vector<float>>> e;
    std::vector<float> centre(length);
    for (size_t i = 0; i < 301; ++i) {
      if (i % 6 == 0)
        for (float& v : centre) v = noise(rng);
      if (i % 37 == 5) {
        e.push_back(std::nullopt);
        continue;
      }
      std::vector<float> v = centre;
      for (float& x : v) x += 0.3f * noise(rng);
      e.push_back(unit(v));
    }
    const auto p = pointers(e);
    // Photo 150 has an embedding and starts a cluster (150 is a multiple of 6), so even this
    // single candidate has near copies.
    std::vector<size_t> all, some, one = {150};
    for (size_t i = 0; i < e.size(); ++i) {
      all.push_back(i);
      if (i % 3 == 1) some.push_back(i);
    }
    for (const auto* candidates : {&all, &some, &one}) {
      const auto tiled = find_content_pairs(p, *candidates);
      // Without this, two empty lists would agree and prove nothing.
      EXPECT_FALSE(tiled.empty());
      EXPECT_EQ(tiled, find_content_pairs_plain(p, *candidates)) << length << " " << candidates->size();
    }
  }
}

TEST(ContentPairs, MixedLengthsUseTheCommonLength) {
  std::vector<std::optional<std::vector<float>>> e = {std::vector<float>{0.6f, 0.8f},
                                                      std::vector<float>{0.6f, 0.8f, 5.0f}};
  const auto pairs = find_content_pairs(pointers(e), {0, 1});
  ASSERT_EQ(pairs.size(), 1u);
  // Written as the same float arithmetic because the comparison is exact; the third component, 5,
  // must not contribute.
  EXPECT_EQ(pairs[0].distance, 1.0f - (0.6f * 0.6f + 0.8f * 0.8f));
}

}  // namespace
}  // namespace vallix

#include "grouping/verify_groups.h"

#include <gtest/gtest.h>

#include <cmath>

#include "grouping/embedding_pass.h"
#include "grouping/suggest_keep.h"
#include "record_builder.h"

namespace vallix {
namespace {

using testing::flip_low;
using testing::flip_range;
using testing::record_at;

// Photos a, b, c, ... with hashes given as bit ranges flipped from 0; the
// first has the most pixels, so it is the kept one.
std::vector<Record> photos(std::vector<std::optional<std::pair<unsigned, unsigned>>> hashes) {
  std::vector<Record> out;
  for (size_t i = 0; i < hashes.size(); ++i) {
    Record r = record_at("/p/" + std::string(1, static_cast<char>('a' + i)) + ".jpg");
    r.photo.width = static_cast<uint32_t>(1000 - i);
    if (hashes[i]) r.phash = flip_range(0, hashes[i]->first, hashes[i]->second);
    out.push_back(r);
  }
  return out;
}

std::vector<PhotoGroup> one_group(const std::vector<Record>& records) {
  std::vector<size_t> all(records.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  return {suggest_keep(records, all)};
}

std::vector<std::vector<size_t>> members_of(const std::vector<PhotoGroup>& groups) {
  std::vector<std::vector<size_t>> out;
  for (const PhotoGroup& g : groups) out.push_back(g.indices);
  return out;
}

using Members = std::vector<std::vector<size_t>>;

TEST(VerifyGroups, MembersTooFarFromTheKeptPhotoLeave) {
  const EmbeddingCache none;
  // A kept; B within 10 of A; C 20 away.
  auto abc = photos({{{0, 0}}, {{0, 5}}, {{0, 20}}});
  EXPECT_EQ(members_of(verify_groups(abc, none, one_group(abc), 10, no_turned_embeddings())), (Members{{0, 1}}));

  // C and D beyond A but within reach of each other: two groups in order.
  auto abcd = photos({{{0, 0}}, {{0, 5}}, {{40, 60}}, {{40, 62}}});
  EXPECT_EQ(members_of(verify_groups(abcd, none, one_group(abcd), 10, no_turned_embeddings())),
            (Members{{0, 1}, {2, 3}}));

  // A kept photo without a hash keeps only its digest twins and RAW twins.
  auto nohash = photos({std::nullopt, {{0, 0}}, {{0, 1}}, {{0, 0}}});
  nohash[3].sha = nohash[0].sha = "s";
  EXPECT_EQ(members_of(verify_groups(nohash, none, one_group(nohash), 10, no_turned_embeddings())),
            (Members{{0, 3}, {1, 2}}));
}

TEST(VerifyGroups, ExactGroupsAndRawTwinsStay) {
  const EmbeddingCache none;
  auto far = photos({{{0, 0}}, {{0, 100}}});
  far[0].sha = far[1].sha = "s";
  const auto exact = one_group(far);
  ASSERT_EQ(exact[0].kind, kKindExact);
  EXPECT_EQ(verify_groups(far, none, exact, 0, no_turned_embeddings()), exact);

  auto twins = photos({{{0, 0}}, {{0, 100}}});
  twins[0].photo.path = "/p/IMG_1.CR2";
  twins[1].photo.path = "/p/img_1.JPG";
  EXPECT_EQ(members_of(verify_groups(twins, none, one_group(twins), 0, no_turned_embeddings())), (Members{{0, 1}}));
}

TEST(VerifyGroups, CachedEmbeddingsDecideAtTheLimit) {
  auto ab = photos({{{0, 0}}, {{0, 2}}});
  EmbeddingCache cache;
  store_embedding(cache, ab[0], {1.0f, 0.0f});
  auto run = [&](float dot) {
    store_embedding(cache, ab[1], {dot, 0.5f});
    return members_of(verify_groups(ab, cache, one_group(ab), 10, no_turned_embeddings()));
  };
  EXPECT_EQ(run(0.7f), (Members{{0, 1}}));  // distance exactly 0.3f stays
  EXPECT_EQ(1.0f - 0.7f, 0.3f);
  EXPECT_EQ(run(0.6999f), (Members{}));  // 0.3001 leaves
  EXPECT_EQ(run(std::nanf("")), (Members{}));

  // An embedding of the file as it was before it changed does not count.
  ab[1].photo.size += 1;
  EXPECT_EQ(members_of(verify_groups(ab, cache, one_group(ab), 10, no_turned_embeddings())), (Members{{0, 1}}));
  // Nor does an embedding without one for the kept photo.
  ab[1].photo.size -= 1;
  cache.erase(ab[0].photo.path);
  EXPECT_EQ(members_of(verify_groups(ab, cache, one_group(ab), 10, no_turned_embeddings())), (Members{{0, 1}}));
}

TEST(VerifyGroups, TurnedMatchesUseTurnedEmbeddings) {
  auto ab = photos({{{0, 0}}, {{0, 100}}});
  ab[1].turned = std::array<u128, 3>{flip_low(0, 90), flip_low(0, 3), flip_low(0, 3)};
  EmbeddingCache cache;
  store_embedding(cache, ab[0], {1.0f, 0.0f});
  store_embedding(cache, ab[1], {0.0f, 1.0f});  // unturned: far away
  std::vector<std::pair<size_t, uint8_t>> asked;
  auto source = [&](std::optional<std::vector<float>> answer) -> TurnedEmbedding {
    return [&asked, answer](size_t position, uint8_t turns) {
      asked.emplace_back(position, turns);
      return answer;
    };
  };
  // Without the model a turned match stays.
  EXPECT_EQ(members_of(verify_groups(ab, cache, one_group(ab), 10, no_turned_embeddings())), (Members{{0, 1}}));
  // The first of two equally close turns is asked for.
  EXPECT_EQ(members_of(verify_groups(ab, cache, one_group(ab), 10, source(std::vector<float>{0.9f, 0.1f}))),
            (Members{{0, 1}}));
  EXPECT_EQ(asked, (std::vector<std::pair<size_t, uint8_t>>{{1, 2}}));
  EXPECT_EQ(members_of(verify_groups(ab, cache, one_group(ab), 10, source(std::vector<float>{0.5f, 0.5f}))),
            (Members{}));
  EXPECT_EQ(members_of(verify_groups(ab, cache, one_group(ab), 10, source(std::nullopt))), (Members{{0, 1}}));

  // A direct distance equal to the nearest turned one uses the cached embedding.
  ab[1].phash = flip_low(0, 3);
  store_embedding(cache, ab[1], {0.0f, 1.0f});
  asked.clear();
  EXPECT_EQ(members_of(verify_groups(ab, cache, one_group(ab), 10, source(std::vector<float>{1.0f, 0.0f}))),
            (Members{}));
  EXPECT_TRUE(asked.empty());
}

}  // namespace
}  // namespace vallix

#include "grouping/verify_groups.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "decoding/photo_extensions.h"
#include "grouping/copy_name.h"
#include "grouping/dir_and_stem.h"
#include "grouping/embedding_pass.h"
#include "grouping/group_photos.h"
#include "grouping/hash_distance.h"
#include "grouping/suggest_keep.h"
#include "record_builder.h"

namespace vallix {
namespace {

using testing::flip_low;
using testing::flip_range;
using testing::random_hash;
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

// Verification without embeddings done as described, one iteration at a
// time over the members left: the comparison for the fast version.
std::vector<PhotoGroup> reference_verify(const std::vector<Record>& records, std::vector<PhotoGroup> groups,
                                         uint32_t threshold) {
  const auto stays = [&](const Record& m, const Record& k) {
    if (m.sha && k.sha && *m.sha == *k.sha) return true;
    const auto stem = dir_and_stem(m.photo.path);
    if ((is_raw_extension(m.photo.path) || is_raw_extension(k.photo.path)) && stem &&
        stem == dir_and_stem(k.photo.path))
      return true;
    if (!m.phash || !k.phash) return false;
    uint32_t nearest = hash_distance(*k.phash, *m.phash);
    if (m.turned)
      for (u128 t : *m.turned) nearest = std::min(nearest, hash_distance(*k.phash, t));
    return nearest <= threshold;
  };
  std::vector<PhotoGroup> out;
  for (PhotoGroup& group : groups) {
    if (group.kind == kKindExact) {
      out.push_back(group);
      continue;
    }
    std::vector<size_t> members = group.indices;
    size_t kept = group.suggested;
    while (members.size() >= 2) {
      std::vector<size_t> stay, leave;
      for (size_t i = 0; i < members.size(); ++i)
        (i == kept || stays(records[members[i]], records[members[kept]]) ? stay : leave).push_back(members[i]);
      if (stay.size() == group.indices.size()) {
        out.push_back(group);
        break;
      }
      if (stay.size() >= 2) out.push_back(suggest_keep(records, stay));
      members = leave;
      if (members.size() < 2) break;
      kept = kept_position(records, members, copy_name_flags(records, members));
    }
  }
  return out;
}

// One group of photos whose hashes crowd around a few bases, with what the
// iterations must get right: members without a hash or turned hashes, copies
// turned on their side that outrank the upright photos, copy names, RAW twins
// and digest twins, and ties in the keep order.
std::vector<Record> crowded_group(std::mt19937_64& rng, size_t n, size_t base_count, unsigned max_flips,
                                  bool sideways = true) {
  std::vector<u128> bases(base_count);
  for (u128& b : bases) b = random_hash(rng);
  const auto near_a_base = [&] {
    u128 h = bases[rng() % bases.size()];
    for (unsigned flips = static_cast<unsigned>(rng() % (max_flips + 1)); flips > 0; --flips)
      h ^= u128{1} << (rng() % 128);
    return h;
  };
  std::vector<Record> records;
  for (size_t i = 0; i < n; ++i) {
    const size_t stem = rng() % (n / 2 + 1);
    const char* ext = rng() % 10 == 0 ? ".CR2" : ".jpg";
    const std::string copy = rng() % 6 == 0 ? " (" + std::to_string(rng() % 3) + ")" : "";
    Record r =
        record_at("/g" + std::to_string(rng() % 2) + "/IMG_" + std::to_string(stem) + copy + ext, 1000 + rng() % 5000);
    r.photo.width = 100 + static_cast<uint32_t>(rng() % 2);
    r.photo.taken = static_cast<int64_t>(rng() % 3);
    if (rng() % 12) r.phash = near_a_base();
    if (rng() % 3 == 0) {
      r.turned = std::array<u128, 3>{random_hash(rng), random_hash(rng), random_hash(rng)};
      (*r.turned)[rng() % 3] = near_a_base();
      if (sideways && rng() % 2 && r.phash) {
        // Turned on its side: its own hash meets nothing, and it outranks the others.
        r.phash = random_hash(rng);
        r.photo.width = 102;
      }
    }
    if (rng() % 15 == 0) r.sha = std::to_string(rng() % 20);
    records.push_back(std::move(r));
  }
  return records;
}

TEST(VerifyGroups, MatchesTheStraightforwardIterations) {
  std::mt19937_64 rng(5);
  const EmbeddingCache none;
  const auto expect_reference = [&](const std::vector<Record>& records, uint32_t threshold) {
    const std::vector<PhotoGroup> groups = one_group(records);
    ASSERT_EQ(verify_groups(records, none, groups, threshold, no_turned_embeddings()),
              reference_verify(records, groups, threshold))
        << "n " << records.size() << " threshold " << threshold;
  };
  for (size_t n : {2, 9, 70, 600, 1200})
    for (uint32_t threshold : {0u, 10u, 28u, 40u, 128u})
      expect_reference(crowded_group(rng, n, 1 + n / 40, 40), threshold);
  // Large enough for the scans to be spread over the worker pool, in few
  // iterations (each photo turned on its side would make one of its own).
  expect_reference(crowded_group(rng, 36000, 4, 8, false), 20);
}

// Ranges of groups verified on the pool give the groups and ends of one
// verification after the other, whether a range boundary falls after every
// group, inside a run of small groups, or nowhere; with embeddings and
// turned embeddings, asked from several threads at once.
TEST(VerifyGroups, RangesOnThePoolJoinAsOneVerification) {
  std::mt19937_64 rng(11);
  std::vector<Record> records;
  for (size_t n : {2, 3, 40, 5, 300, 2, 9, 120})
    for (Record& r : crowded_group(rng, n, 1 + n / 30, 30)) {
      r.photo.path = "/set" + std::to_string(records.size() % 7) + r.photo.path;
      records.push_back(std::move(r));
    }
  EmbeddingCache cache;
  for (size_t i = 0; i < records.size(); i += 2)
    store_embedding(cache, records[i], {1.0f, static_cast<float>(i % 5) * 0.2f});
  const TurnedEmbedding turned = [](size_t position, uint8_t turns) -> std::optional<std::vector<float>> {
    if ((position + turns) % 4 == 0) return std::nullopt;
    return std::vector<float>{1.0f, static_cast<float>(position % 3) * 0.3f};
  };
  for (uint32_t threshold : {10u, 28u}) {
    const std::vector<PhotoGroup> groups = group_photos(records, threshold, false).groups;
    ASSERT_GT(groups.size(), 8u);
    std::vector<size_t> ends;
    const std::vector<PhotoGroup> one_after_another = verify_groups(records, cache, groups, threshold, turned, &ends);
    for (size_t range_members : {size_t{1}, size_t{4}, size_t{64}, kVerifyRangeMembers, size_t{1} << 20}) {
      std::vector<size_t> pool_ends;
      EXPECT_EQ(verify_groups_on_pool(records, cache, groups, threshold, turned, &pool_ends, range_members),
                one_after_another)
          << "threshold " << threshold << ", ranges of " << range_members;
      EXPECT_EQ(pool_ends, ends);
    }
  }
}

}  // namespace
}  // namespace vallix

/*
 * Checks that verification through a memo gives the same groups as verification from scratch, and
 * that a remembered answer is dropped once its inputs change. Scene holds the records, both
 * embedding caches and the fake model; a test alters one of them between calls and compares verify
 * with verify_fresh. The memo pointer starts null, is filled by the first call and must be passed
 * on to the next.
 */
#include "grouping/verification_memo.h"

#include <gtest/gtest.h>

#include <functional>

#include "fake_embedder.h"
#include "grouping/suggest_keep.h"
#include "record_builder.h"

namespace vallix {
namespace {

using testing::FakeEmbedder;
using testing::flip_low;
using testing::record_at;

// A group of four: 0 is kept; 1 lies near it and shows the same picture; 2
// lies near it but shows another; 3 matches it only after a half turn, and
// its turned picture is 0's. Verification keeps 0, 1 and 3, and 2 leaves.
struct Scene {
  std::vector<Record> records;
  EmbeddingCache cache;
  TurnedEmbeddingCache turned_cache;
  FakeEmbedder model;
  uint32_t threshold = 10;

  Scene() {
    for (size_t i = 0; i < 4; ++i) {
      Record r = record_at("/p/" + std::to_string(i) + ".jpg");
      r.phash = flip_low(42, static_cast<unsigned>(i));
      r.photo.thumb = "/cache/" + std::to_string(i) + ".jpg";
      records.push_back(r);
    }
    records[0].photo.width = 500;
    // All 128 bits differ from 42, so upright 3 is out of reach. Its turned hashes for two and
    // three turns both match exactly, and the first of them is used, hence the 2 in the model's
    // key below.
    records[3].phash = ~u128{42};
    records[3].turned = std::array<u128, 3>{*records[3].phash, 42, 42};
    store_embedding(cache, records[0], {1.0f, 0.0f});
    store_embedding(cache, records[1], {1.0f, 0.0f});
    store_embedding(cache, records[2], {0.0f, 1.0f});
    // Upright, 3 is at right angles to 0 and would leave; only the turned embedding from the model
    // keeps it.
    store_embedding(cache, records[3], {0.0f, 1.0f});
    model.known[{"/cache/3.jpg", 2}] = {1.0f, 0.0f};
  }
  std::vector<PhotoGroup> groups() const { return {suggest_keep(records, {0, 1, 2, 3})}; }
  std::vector<PhotoGroup> verify_fresh() {
    // Works on a copy, so that the comparison run sees the current turned embeddings but adds none
    // to the scene's own cache.
    TurnedEmbeddingCache own = turned_cache;
    TurnedEmbeddings turned(model, records, own);
    return turned.verify(cache, groups(), threshold);
  }
  std::vector<PhotoGroup> verify(std::shared_ptr<VerificationMemo>& memo) {
    TurnedEmbeddings turned(model, records, turned_cache);
    return verify_remembering(turned, records, cache, groups(), threshold, memo);
  }
};

TEST(VerificationMemo, AnAnswerIsUsedAgainOnlyWhileEverythingItReadIsUnchanged) {
  const std::vector<size_t> first = {0, 1, 3};
  // Each change alters the answer, which the memo must not hide.
  const std::pair<const char*, std::function<void(Scene&)>> changes[] = {
      {"a member's record", [](Scene& s) { s.records[1].phash = ~u128{0}; }},
      {"a member's embedding",
       [](Scene& s) {
         // 2 now shows the same picture as 0 and stays.
         store_embedding(s.cache, s.records[2], {1.0f, 0.0f});
       }},
      {"an embedding gone", [](Scene& s) { s.cache.erase("/p/2.jpg"); }},
      {"a turned embedding",
       [](Scene& s) {
         // The entry exists only because an earlier verify stored it, so this change must run
         // after the first call. Index 1 is two turns; 3 then no longer matches and leaves.
         s.turned_cache.at("/p/3.jpg").by_turns[1] = {0.0f, 1.0f};
       }},
      {"the threshold", [](Scene& s) { s.threshold = 0; }},
  };
  for (const auto& [name, change] : changes) {
    Scene s;
    std::shared_ptr<VerificationMemo> memo;
    const std::vector<PhotoGroup> answer = s.verify(memo);
    ASSERT_EQ(answer, s.verify_fresh()) << name;
    ASSERT_EQ(answer.size(), 1u);
    ASSERT_EQ(answer[0].indices, first);
    ASSERT_EQ(memo->answers.size(), 1u);

    // Unchanged: the kept answer is used as it is.
    const VerificationMemo::Answer* kept = &memo->answers.at("/p/0.jpg");
    EXPECT_EQ(s.verify(memo), answer) << name;
    // Equal groups alone could come from a repeated verification; the unchanged address shows that
    // the entry itself was left in place.
    EXPECT_EQ(&memo->answers.at("/p/0.jpg"), kept) << name;

    change(s);
    const std::vector<PhotoGroup> expected = s.verify_fresh();
    // Guards the test itself: if the change did not alter the answer, a stale one would pass the
    // next check.
    EXPECT_NE(expected, answer) << name;
    EXPECT_EQ(s.verify(memo), expected) << name;
  }
}

TEST(VerificationMemo, AnAnswerThatMissedATurnedEmbeddingIsNotKept) {
  Scene s;
  s.model.known.clear();  // the turned run fails: 3 stays
  std::shared_ptr<VerificationMemo> memo;
  EXPECT_EQ(s.verify(memo), s.verify_fresh());
  EXPECT_TRUE(memo->answers.empty());
  // Forgets the first run's requests, so the one found below proves that the second call verified
  // the group again and asked the model anew.
  s.model.asked.clear();
  s.verify(memo);
  EXPECT_EQ(s.model.asked, (std::vector<std::pair<std::string, uint8_t>>{{"/cache/3.jpg", 2}}));
}

TEST(VerificationMemo, GroupsKeepTheirOrderAmongExactRememberedAndNewAnswers) {
  Scene s;
  for (const char* name : {"/p/4.jpg", "/p/5.jpg", "/p/6.jpg", "/p/7.jpg"}) s.records.push_back(record_at(name));
  // The shared digest makes 4 and 5 an exact group, placed between two groups that need
  // verification.
  for (size_t i : {4, 5}) s.records[i].sha = "same";
  for (size_t i : {6, 7}) s.records[i].phash = 42;
  const auto groups = [&] {
    return std::vector<PhotoGroup>{suggest_keep(s.records, {6, 7}), suggest_keep(s.records, {4, 5}), s.groups()[0]};
  };
  const auto fresh = [&] {
    TurnedEmbeddingCache own = s.turned_cache;
    TurnedEmbeddings turned(s.model, s.records, own);
    return turned.verify(s.cache, groups(), 10);
  };
  std::shared_ptr<VerificationMemo> memo;
  TurnedEmbeddings turned(s.model, s.records, s.turned_cache);
  const std::vector<PhotoGroup> answer = verify_remembering(turned, s.records, s.cache, groups(), 10, memo);
  ASSERT_EQ(answer, fresh());
  ASSERT_EQ(answer.size(), 3u);
  EXPECT_EQ(answer[1].kind, kKindExact);
  // The first group verified anew (7 now leaves), the last remembered.
  s.records[7].phash = ~u128{42};
  const std::vector<PhotoGroup> expected = fresh();
  // 7 is now 128 bits from 6, and a group of one is dropped, leaving the exact group and the
  // scene's.
  ASSERT_EQ(expected.size(), 2u);
  EXPECT_EQ(verify_remembering(turned, s.records, s.cache, groups(), 10, memo), expected);
  EXPECT_EQ(memo->answers.size(), 2u);
}

}  // namespace
}  // namespace vallix

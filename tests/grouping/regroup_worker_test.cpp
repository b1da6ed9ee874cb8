#include "grouping/regroup_worker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/json/json_value.h"

#include "fake_embedder.h"
#include "grouping/embedding_pass.h"
#include "grouping/suggest_keep.h"
#include "grouping/verify_groups.h"
#include "record_builder.h"
#include "support/test_app.h"

namespace vallix {
namespace {

using testing::FakeEmbedder;
using testing::flip_low;
using testing::record_at;
using testing::TestApp;

// Hands the regroup a model that forwards to one shared stand-in.
class Forward : public ImageEmbedder {
 public:
  explicit Forward(FakeEmbedder& to) : to_(to) {}
  std::optional<std::vector<float>> embed(const std::string& path, uint8_t turns) override {
    return to_.embed(path, turns);
  }

 private:
  FakeEmbedder& to_;
};

struct ModelRoad {
  FakeEmbedder model;
  int content_runs = 0;
  int pixel_runs = 0;

  RegroupPasses passes(bool with_model) {
    RegroupPasses p;
    if (with_model) p.load_model = [this](const AppHandle&) { return std::make_unique<Forward>(model); };
    p.content_pass = [this](const ContentPassInput&) { ++content_runs; };
    p.pixels_pass = [this](const PixelsPassInput&) { ++pixel_runs; };
    return p;
  }
};

// `n` photos with one hash, each with its own thumbnail.
std::vector<Record> similar_photos(size_t n) {
  std::vector<Record> out;
  for (size_t i = 0; i < n; ++i) {
    Record r = record_at("/p/" + std::to_string(i) + ".jpg");
    r.phash = 42;
    r.photo.thumb = "/cache/" + std::to_string(i) + ".jpg";
    out.push_back(r);
  }
  return out;
}

TEST(RegroupWorker, RoadsCallTheirPasses) {
  TestApp t;
  t.app.scan_state.lock()->records = similar_photos(2);
  ModelRoad road;
  regroup_worker(t.app, 10, std::nullopt, false, road.passes(false));
  EXPECT_EQ(road.content_runs, 0);
  EXPECT_EQ(road.pixel_runs, 1);
  EXPECT_EQ(road.model.calls, 0u);
  EXPECT_TRUE(t.events.events().empty());
  regroup_worker(t.app, 10, std::nullopt, false, road.passes(true));
  EXPECT_EQ(road.content_runs, 1);
  EXPECT_EQ(road.pixel_runs, 2);
}

TEST(RegroupWorker, EmbedsEachMemberOnceForTheLifeOfTheCache) {
  TestApp t;
  std::vector<Record> records = similar_photos(250);
  records.push_back(record_at("/p/x.jpg"));  // an exact pair is not embedded
  records.push_back(record_at("/p/y.jpg"));
  records[250].sha = records[251].sha = "same";
  t.app.scan_state.lock()->records = records;
  ModelRoad road;
  for (size_t i = 0; i < 250; ++i)
    if (i != 7) road.model.known[{"/cache/" + std::to_string(i) + ".jpg", 0}] = {1.0f, 0.0f};

  const RegroupResult first = regroup_worker(t.app, 10, std::nullopt, false, road.passes(true));
  EXPECT_EQ(road.model.calls, 250u);
  const std::vector<uint64_t> done = testing::progress_done_values(t, 3);
  for (uint64_t must : {100u, 200u, 250u}) EXPECT_NE(std::find(done.begin(), done.end(), must), done.end()) << must;
  EXPECT_EQ(done.back(), 250u);
  EXPECT_EQ(t.app.scan_state.lock()->embedding_cache.size(), 249u);
  ASSERT_EQ(first.groups.size(), 2u);
  EXPECT_EQ(first.groups[0].indices.size(), 250u);

  // The failed photo is tried again; nothing else is embedded.
  road.model.asked.clear();
  const size_t events_before = t.events.events().size();
  regroup_worker(t.app, 10, std::nullopt, false, road.passes(true));
  EXPECT_EQ(road.model.asked, (std::vector<std::pair<std::string, uint8_t>>{{"/cache/7.jpg", 0}}));
  EXPECT_EQ(t.events.events().size(), events_before + 1);

  // A file replaced in place is embedded afresh.
  road.model.known[{"/cache/7.jpg", 0}] = {1.0f, 0.0f};
  regroup_worker(t.app, 10, std::nullopt, false, road.passes(true));
  road.model.asked.clear();
  t.app.scan_state.lock()->records[3].photo.size = 5;
  regroup_worker(t.app, 10, std::nullopt, false, road.passes(true));
  EXPECT_EQ(road.model.asked, (std::vector<std::pair<std::string, uint8_t>>{{"/cache/3.jpg", 0}}));
}

TEST(RegroupWorker, TurnedMembersAreCheckedWithTurnedEmbeddings) {
  TestApp t;
  // 1 and 2 match 0 only after a half turn, and each other not at all.
  std::vector<Record> records = similar_photos(3);
  records[0].photo.width = 500;  // kept
  records[1].phash = ~u128{42};
  records[2].phash = flip_low(~u128{42}, 64);
  for (size_t i : {1, 2}) records[i].turned = std::array<u128, 3>{*records[i].phash, 42, 42};
  t.app.scan_state.lock()->records = records;
  ModelRoad road;
  road.model.known[{"/cache/0.jpg", 0}] = {1.0f, 0.0f};
  road.model.known[{"/cache/1.jpg", 0}] = {0.0f, 1.0f};
  road.model.known[{"/cache/2.jpg", 0}] = {0.0f, 1.0f};
  road.model.known[{"/cache/1.jpg", 2}] = {1.0f, 0.0f};  // the same picture, turned
  road.model.known[{"/cache/2.jpg", 2}] = {0.0f, 1.0f};  // another picture

  const RegroupResult r = regroup_worker(t.app, 10, std::nullopt, false, road.passes(true));
  ASSERT_EQ(r.groups.size(), 1u);
  EXPECT_EQ(r.groups[0].indices, (std::vector<size_t>{0, 1}));
  size_t turned_calls = 0;
  for (const auto& [path, turns] : road.model.asked) turned_calls += turns != 0;
  EXPECT_EQ(turned_calls, 2u);
  // Turned embeddings never go into the unturned cache.
  EXPECT_EQ(t.app.scan_state.lock()->embedding_cache.at("/p/1.jpg").embedding, (std::vector<float>{0.0f, 1.0f}));

  // A later regroup runs the model for no turned photo and groups the same;
  // a file changed in place is turned and embedded again, and a failed run
  // is tried again at the next regroup.
  road.model.asked.clear();
  EXPECT_EQ(regroup_worker(t.app, 10, std::nullopt, false, road.passes(true)).groups[0].indices,
            (std::vector<size_t>{0, 1}));
  EXPECT_TRUE(road.model.asked.empty());
  t.app.scan_state.lock()->records[2].photo.size = 5;
  road.model.known.erase({"/cache/1.jpg", 2});
  t.app.scan_state.lock()->records[1].photo.size = 6;
  const RegroupResult failed = regroup_worker(t.app, 10, std::nullopt, false, road.passes(true));
  ASSERT_EQ(failed.groups.size(), 1u);
  EXPECT_EQ(failed.groups[0].indices, (std::vector<size_t>{0, 1}));  // a failed turned run keeps the member
  road.model.asked.clear();
  regroup_worker(t.app, 10, std::nullopt, false, road.passes(true));
  EXPECT_EQ(road.model.asked, (std::vector<std::pair<std::string, uint8_t>>{{"/cache/1.jpg", 2}}));
}

TEST(RegroupWorker, TurnedEmbeddingsAreComputedInRoundsAsVerificationWouldAsk) {
  // 1 and 2 match the kept 0 only after a half turn, and their turned
  // pictures are not 0's, so both leave; then 2 matches the kept 1 after
  // three quarter turns, which is foreseen only once the half turns are known.
  std::vector<Record> records = similar_photos(3);
  records[0].photo.width = 500;
  records[1].photo.width = 400;
  records[1].phash = ~u128{42};
  records[2].phash = flip_low(~u128{42}, 64);
  records[1].turned = std::array<u128, 3>{*records[1].phash, 42, 42};
  records[2].turned = std::array<u128, 3>{*records[2].phash, 42, *records[1].phash};
  FakeEmbedder model;
  model.known[{"/cache/1.jpg", 2}] = {0.0f, 1.0f};
  model.known[{"/cache/2.jpg", 2}] = {0.0f, 1.0f};
  model.known[{"/cache/2.jpg", 3}] = {0.0f, 1.0f};
  EmbeddingCache cache;
  store_embedding(cache, records[0], {1.0f, 0.0f});
  store_embedding(cache, records[1], {0.0f, 1.0f});
  const std::vector<PhotoGroup> groups = {suggest_keep(records, {0, 1, 2})};
  ASSERT_EQ(groups[0].indices[groups[0].suggested], 0u);

  TurnedEmbeddingCache asked_one_by_one;
  TurnedEmbeddings plain(model, records, asked_one_by_one);
  const std::vector<PhotoGroup> expected =
      verify_groups(records, cache, groups, 10, [&](size_t p, uint8_t t) { return plain(p, t); });
  ASSERT_EQ(expected.size(), 1u);
  EXPECT_EQ(expected[0].indices, (std::vector<size_t>{1, 2}));

  model.asked.clear();
  TurnedEmbeddingCache kept;
  TurnedEmbeddings ahead(model, records, kept);
  const std::vector<PhotoGroup> got = ahead.verify(cache, groups, 10);
  ASSERT_EQ(model.asked.size(), 3u);
  std::sort(model.asked.begin(), model.asked.begin() + 2);  // one round, in parallel
  EXPECT_EQ(model.asked, (std::vector<std::pair<std::string, uint8_t>>{
                             {"/cache/1.jpg", 2}, {"/cache/2.jpg", 2}, {"/cache/2.jpg", 3}}));
  ASSERT_EQ(got.size(), expected.size());
  EXPECT_EQ(got[0].indices, expected[0].indices);
  EXPECT_EQ(got[0].suggested, expected[0].suggested);
}

}  // namespace
}  // namespace vallix

// The regroup's road with the image-similarity model, run with stand-in
// models (tests/analysis/make_standin_models.py) in place of the real one,
// over records put straight into the scan state with thumbnails on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

#include "core/json/json_value.h"
#include "grouping/regroup_json.h"
#include "grouping/regroup_worker.h"
#include "grouping/similarity_session.h"
#include "record_builder.h"
#include "scan/content_caches.h"
#include "scan/day_key.h"
#include "scan/model_file_id.h"
#include "support/model_fixtures.h"
#include "support/temp_dir.h"
#include "support/test_app.h"
#include "test_images.h"

namespace vallix {
namespace {

using testing::bilinear_resize;
using testing::crop;
using testing::read_file;
using testing::record_at;
using testing::save_bmp;
using testing::speckled_image;
using testing::standin_model;
using testing::TempDir;
using testing::TestApp;
using testing::textured_image;

// A resource folder whose similarity model file holds `bytes`.
std::string resources_with(const TempDir& dir, const std::string& bytes) {
  dir.write(std::string("resources/") + kSimilarityModelPath, bytes);
  return dir / "resources";
}

std::string standin(const std::string& name) { return read_file(standin_model(name)); }

// Counts the model runs of the regroup's real loader.
class Counting : public ImageEmbedder {
 public:
  Counting(std::unique_ptr<ImageEmbedder> model, std::atomic<int>& runs) : model_(std::move(model)), runs_(runs) {}
  std::optional<std::vector<float>> embed(const std::string& path, uint8_t turns) override {
    ++runs_;
    return model_->embed(path, turns);
  }

 private:
  std::unique_ptr<ImageEmbedder> model_;
  std::atomic<int>& runs_;
};

RegroupPasses counting_passes(std::atomic<int>& runs) {
  RegroupPasses passes = default_regroup_passes();
  passes.load_model = [&runs](const AppHandle& app) -> std::unique_ptr<ImageEmbedder> {
    auto model = load_similarity_model(app);
    if (!model) return nullptr;
    return std::make_unique<Counting>(std::move(model), runs);
  };
  return passes;
}

// A 32 x 32 thumbnail of sixteen cells of random colours.
Rgb8Image cells(std::mt19937& rng) {
  Rgb8Image image{32, 32, std::vector<uint8_t>(32 * 32 * 3)};
  uint8_t colours[16][3];
  for (auto& c : colours)
    for (auto& v : c) v = static_cast<uint8_t>(rng());
  for (uint32_t y = 0; y < 32; ++y)
    for (uint32_t x = 0; x < 32; ++x)
      for (int c = 0; c < 3; ++c) image.pixels[(y * 32 + x) * 3 + c] = colours[(y / 8) * 4 + x / 8][c];
  return image;
}

TEST(ModelRoad, EmbeddingProgressAndTheCache) {
  TempDir dir;
  TestApp t(resources_with(dir, standin("embedder_mean_cells.onnx")));
  std::mt19937 rng(3);
  std::vector<Record> records;
  for (int i = 0; i < 250; ++i) {
    Record r = record_at(dir / ("p" + std::to_string(i) + ".jpg"));
    r.photo.thumb = dir / ("t" + std::to_string(i) + ".bmp");
    ASSERT_TRUE(save_bmp(cells(rng), *r.photo.thumb));
    r.phash = 77;  // one hash group of 250 members
    records.push_back(r);
  }
  t.app.scan_state.lock()->records = records;
  std::atomic<int> runs{0};

  regroup_worker(t.app, 10, std::nullopt, false, counting_passes(runs));
  EXPECT_EQ(runs, 250);
  const auto done = testing::progress_done_values(t, 3);
  ASSERT_FALSE(done.empty());
  for (uint64_t step : {100u, 200u, 250u}) EXPECT_NE(std::find(done.begin(), done.end(), step), done.end()) << step;
  EXPECT_EQ(std::count(done.begin(), done.end(), 0u), 0);  // nothing at the start
  EXPECT_EQ(t.app.scan_state.lock()->embedding_cache.size(), 250u);

  // Everything embedded and examined: no model run, no event.
  const size_t events = t.events.events().size();
  regroup_worker(t.app, 10, std::nullopt, false, counting_passes(runs));
  EXPECT_EQ(runs, 250);
  EXPECT_EQ(t.events.events().size(), events);

  // A photo added to the scan again loses its embedding and is embedded afresh.
  t.app.scan_state.lock()->embedding_cache.erase(records[17].photo.path);
  regroup_worker(t.app, 10, std::nullopt, false, counting_passes(runs));
  EXPECT_EQ(runs, 251);
  EXPECT_EQ(t.events.events().back().second, R"({"done":1,"total":1,"phase":3})");
}

// A photo and a crop of it that the hashes leave apart (taken on two days),
// two look-alike photos of one hash, and a photo kept for its pixels that is
// only an enlargement of the other member of its group.
struct Collection {
  TempDir dir;
  std::vector<Record> records;

  Collection() {
    const Rgb8Image photo = speckled_image(256, 192, 22, 240, 230, 20);
    add("photo.jpg", photo, 1, 0x1111);
    add("crop.jpg", crop(photo, 64, 48, 128, 96), 2, 0xFFFF'FFFF'FFFF'0000);
    add("a.jpg", speckled_image(200, 150, 5, 20, 90, 240), 1, 0x5555'0000'0000'0000);
    add("b.jpg", speckled_image(200, 150, 6, 20, 90, 240), 1, 0x5555'0000'0000'0001);
    const Rgb8Image small = textured_image(400, 300, 21, 60);
    add("small.bmp", small, 1, 0x7777);
    add("large.bmp", bilinear_resize(small, 600, 450), 1, 0x7777);
  }
  // The file itself for a .bmp name, else a thumbnail beside the named photo.
  void add(const std::string& name, const Rgb8Image& image, int day, uint64_t hash) {
    Record r = record_at(dir / name);
    const bool own = name.ends_with(".bmp");
    r.photo.thumb = own ? r.photo.path : dir / (name + ".thumb.bmp");
    EXPECT_TRUE(save_bmp(image, *r.photo.thumb));
    r.photo.width = image.width;
    r.photo.height = image.height;
    r.photo.taken = 86400 * (100 * day) + 43200;
    r.phash = hash;
    records.push_back(r);
  }
  std::string day(int d) const { return local_day_key(86400 * (100 * d) + 43200); }
};

std::vector<std::string> kinds(const JsonValue& reply) {
  std::vector<std::string> out;
  for (const JsonValue& g : reply.find("groups")->items())
    out.push_back(g.find("kind")->as_string() + ":" +
                  (g.find("reason")->is_null() ? "" : g.find("reason")->as_string()));
  return out;
}

TEST(ModelRoad, UnusableModelsGiveTheReplyWithoutTheModel) {
  Collection c;
  const std::string args = R"({"threshold":10,"withPhotos":false})";
  TestApp without;
  without.app.scan_state.lock()->records = c.records;
  const std::string expected = without.call("regroup", args).json;
  const auto plain = JsonValue::parse(expected);
  ASSERT_TRUE(plain);
  // The enlargement gives way to its original on both roads.
  EXPECT_EQ(kinds(*plain), (std::vector<std::string>{"similar:original", "similar:"}));

  const std::pair<const char*, std::string> models[] = {
      {"not a model", "these bytes are no model"},
      {"float16 output", standin("embedder_float16.onnx")},
      {"two inputs", standin("embedder_two_inputs.onnx")},
      {"no outputs", standin("embedder_no_outputs.onnx")},
  };
  for (const auto& [name, bytes] : models) {
    TempDir dir;
    TestApp t(resources_with(dir, bytes));
    t.app.scan_state.lock()->records = c.records;
    EXPECT_EQ(t.call("regroup", args).json, expected) << name;
    // Pixel refinement's events only, as on the road without the model.
    EXPECT_EQ(t.events.events(), without.events.events()) << name;
    EXPECT_TRUE(t.app.scan_state.lock()->content_results.numbers.empty()) << name;
  }
}

TEST(ModelRoad, TheRegroupTakesThePoolMadeBesideTheScan) {
  // The scan has the model's pool made on a task of its own. A regroup that
  // asks meanwhile waits for that pool and takes it: one pool is made, and
  // the reply is that of a regroup that made the pool itself. A model that
  // does not load leaves the regroup on the road without it, with its events
  // (the model road's progress events are paced by the clock).
  Collection c;
  const std::string args = R"({"threshold":10,"withPhotos":false})";
  for (const bool usable : {true, false}) {
    const std::string bytes = usable ? standin("embedder_mean_cells.onnx") : "these bytes are no model";
    TempDir plain_dir, prepared_dir;
    TestApp plain(resources_with(plain_dir, bytes));
    plain.app.scan_state.lock()->records = c.records;
    const std::string expected = plain.call("regroup", args).json;
    EXPECT_EQ(expected.find(R"("kind":"content")") != std::string::npos, usable);

    TestApp prepared(resources_with(prepared_dir, bytes));
    prepared.app.scan_state.lock()->records = c.records;
    const uint64_t made = similarity_pools_made();
    prepare_similarity_model(prepared.app);
    // The regroup comes once the pool is being made.
    for (int waited = 0; similarity_pools_made() == made && waited < 30000; ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_NE(similarity_pools_made(), made) << "the pool was not made beside";
    EXPECT_EQ(prepared.call("regroup", args).json, expected) << usable;
    if (usable)
      EXPECT_EQ(similarity_pools_made(), made + 1);
    else
      EXPECT_EQ(prepared.events.events(), plain.events.events());
  }
}

TEST(ModelRoad, TheModelIsLoadedAgainWhenItsFileChanges) {
  // A regroup may take the pool of the one before while the file is as it
  // was; a file rewritten, replaced or removed is read again (or not at all).
  TempDir dir;
  const std::string good = standin("embedder_mean_cells.onnx");
  const std::string path = resources_with(dir, good) + "/" + kSimilarityModelPath;
  EXPECT_TRUE(load_similarity_model_file(path));
  EXPECT_TRUE(load_similarity_model_file(path));
  dir.write(std::string("resources/") + kSimilarityModelPath, "these bytes are no model");
  EXPECT_FALSE(load_similarity_model_file(path));
  dir.write(std::string("resources/") + kSimilarityModelPath, good);
  EXPECT_TRUE(load_similarity_model_file(path));
  ASSERT_EQ(::unlink(path.c_str()), 0);
  EXPECT_FALSE(load_similarity_model_file(path));
}

TEST(ModelRoad, ContentGroupsAndTheDayFilter) {
  Collection c;
  TempDir dir;
  TestApp t(resources_with(dir, standin("embedder_mean_cells.onnx")));
  t.app.scan_state.lock()->records = c.records;
  std::atomic<int> runs{0};
  const RegroupPasses passes = counting_passes(runs);

  RegroupResult r = regroup_worker(t.app, 10, std::nullopt, false, passes);
  ASSERT_EQ(r.groups.size(), 3u);
  const PhotoGroup* content = nullptr;
  for (const PhotoGroup& g : r.groups)
    if (g.kind == kKindContent) content = &g;
  ASSERT_TRUE(content);
  EXPECT_EQ(content->indices, (std::vector<size_t>{0, 1}));
  const int after_first = runs;
  EXPECT_GT(after_first, 0);

  // The crop's day left out: the match is skipped, and nothing is tested anew.
  r = regroup_worker(t.app, 10, std::vector<std::string>{c.day(1)}, false, passes);
  EXPECT_EQ(r.total_files, 5u);
  for (const PhotoGroup& g : r.groups) EXPECT_NE(g.kind, kKindContent);
  // Back without the filter: the group returns from the cached match.
  r = regroup_worker(t.app, 10, std::nullopt, false, passes);
  EXPECT_EQ(std::count_if(r.groups.begin(), r.groups.end(), [](const PhotoGroup& g) { return g.kind == kKindContent; }),
            1);
  EXPECT_EQ(runs, after_first);
}

// What the model road computed, kept on disk, serves the first regroup of
// the next run: no model run, and the reply byte for byte that of the run
// that computed it and of that run's later regroup. A run that computes
// nothing new does not write the files again.
TEST(ModelRoad, KeptCachesServeTheNextRun) {
  Collection c;
  TempDir dir;
  const std::string resources = resources_with(dir, standin("embedder_mean_cells.onnx"));
  const std::optional<std::string> model_id = model_file_id(*similarity_model_file(resources));
  ASSERT_TRUE(model_id);
  const ContentCacheFiles files{dir.path(), *model_id};
  std::atomic<int> runs{0};
  const RegroupPasses passes = counting_passes(runs);
  const auto regroup = [&](TestApp& t) {
    return regroup_result_json(regroup_worker(t.app, 10, std::nullopt, false, passes));
  };
  const auto inode = [&](const char* name) {
    struct stat st {};
    return ::stat((dir / name).c_str(), &st) == 0 ? st.st_ino : ino_t{0};
  };

  TestApp first(resources);
  {
    auto state = first.app.scan_state.lock();
    state->records = c.records;
    state->content_cache_files = files;
  }
  const std::string cold = regroup(first);
  EXPECT_NE(cold.find(R"("kind":"content")"), std::string::npos);
  EXPECT_GT(runs, 0);
  EXPECT_EQ(regroup(first), cold);
  const ino_t written = inode("content_matches.bin");
  EXPECT_NE(written, ino_t{0});
  EXPECT_NE(inode("embeddings.bin"), ino_t{0});

  TestApp next(resources);
  {
    auto state = next.app.scan_state.lock();
    state->records = c.records;
    take_in_content_caches(*state, content_caches_holding(load_content_caches(files), c.records), files);
  }
  runs = 0;
  EXPECT_EQ(regroup(next), cold);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(inode("content_matches.bin"), written);
}

}  // namespace
}  // namespace vallix

#include "scan/content_caches.h"

#include <sys/stat.h>

#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "core/record_stamp.h"
#include "core/sha256.h"
#include "pipeline_fixtures.h"
#include "scan/cache_file_bytes.h"
#include "scan/scan_cache.h"
#include "scan/scan_worker.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace vallix {
namespace {

using testing::FakeOpener;
using testing::read_file;
using testing::RecordingEvents;
using testing::ScanHome;
using testing::stamped_record;
using testing::TempDir;

constexpr const char* kFiles[] = {"embeddings.bin", "turned_embeddings.bin", "content_matches.bin"};

// The photos marked as examined in their state now, numbered in this order.
void examine(ScanState& state, std::initializer_list<const Record*> photos) {
  std::vector<ContentPhoto> now;
  for (const Record* r : photos) now.push_back({r->photo.path, record_stamp(*r)});
  state.content_results.examine(now);
}

bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Three scanned photos, the third changed since the model road saw it, and
// caches that name all three and one photo no longer scanned.
struct Kept {
  TempDir dir;
  Record a = stamped_record("/p/a.jpg", 10), b = stamped_record("/p/b \"é\".jpg", 20),
         c = stamped_record("/p/c.jpg", 30);
  ScanState state;

  Kept() {
    a.phash = (u128{1} << 100) | 7;
    a.photo.blur = 12.5;
    a.photo.thumb = "/t/a.jpg";
    b.photo.blur = std::numeric_limits<double>::quiet_NaN();
    Record c_then = c, gone = stamped_record("/p/gone.jpg", 40);
    c_then.photo.size -= 1;
    state.records = {a, b, c};
    // Bit patterns that a text form could lose: a NaN, a denormal, -0.
    state.embedding_cache[a.photo.path] = {record_stamp(a), {0.5f, -0.0f, std::numeric_limits<float>::quiet_NaN()}};
    state.embedding_cache[b.photo.path] = {record_stamp(b), {std::numeric_limits<float>::denorm_min(), 1.0f}};
    state.embedding_cache[c.photo.path] = {record_stamp(c_then), {1.0f}};
    state.embedding_cache[gone.photo.path] = {record_stamp(gone), {1.0f}};
    state.turned_embedding_cache[a.photo.path] = {
        record_stamp(a), {std::vector<float>{0.25f}, std::nullopt, std::vector<float>{0.75f, 0.125f}}};
    state.turned_embedding_cache[c.photo.path] = {record_stamp(c_then), {std::vector<float>{1.0f}}};
    // Numbers 0 to 3: a, b, c as it was, gone.
    examine(state, {&a, &b, &c_then, &gone});
    state.content_results.matches = {{1, 0, 0.1875f}, {0, 2, 0.0625f}, {0, 3, 0.125f}};
    state.content_cache_files = ContentCacheFiles{dir.path(), "model-1"};
  }

  void save() const { save_content_caches(state, "model-1", {true, true, true}); }
  std::string file(const char* name) const { return dir / name; }
};

// What was computed from the photos as they are scanned comes back bit for
// bit; what was computed from another state of a file, or for a photo no
// longer scanned, stays out.
TEST(ContentCaches, KeepWhatHoldsForTheScan) {
  Kept k;
  k.save();
  const KeptContentCaches back = load_content_caches(k.state.content_cache_files);
  ASSERT_EQ(back.embeddings.size(), 2u);
  EXPECT_EQ(back.embeddings.at(k.a.photo.path).stamp, record_stamp(k.a));
  EXPECT_EQ(back.embeddings.at(k.b.photo.path).stamp, record_stamp(k.b));
  for (const Record* r : {&k.a, &k.b})
    EXPECT_TRUE(
        same_bits(back.embeddings.at(r->photo.path).embedding, k.state.embedding_cache.at(r->photo.path).embedding));
  ASSERT_EQ(back.turned.size(), 1u);
  const CachedTurnedEmbeddings& turned = back.turned.at(k.a.photo.path);
  EXPECT_EQ(turned.stamp, record_stamp(k.a));
  EXPECT_EQ(turned.by_turns, k.state.turned_embedding_cache.at(k.a.photo.path).by_turns);
  ASSERT_EQ(back.content.photos.size(), 2u);
  EXPECT_EQ(back.content.examined(k.a.photo.path)->stamp, record_stamp(k.a));
  EXPECT_EQ(back.content.examined(k.b.photo.path)->stamp, record_stamp(k.b));
  ASSERT_EQ(back.content.matches.size(), 1u);
  const ContentMatch& m = back.content.matches[0];
  EXPECT_EQ(back.content.photos[m.first].path, k.b.photo.path);
  EXPECT_EQ(back.content.photos[m.second].path, k.a.photo.path);
  EXPECT_EQ(m.distance, 0.1875f);

  // Taken in by a scan of a, b and c: an embedding already in memory stands,
  // and the examined photos and their matches become the content pass's.
  ScanState next;
  next.records = {k.c, k.b, k.a};
  next.embedding_cache[k.b.photo.path] = {record_stamp(k.b), {9.0f}};
  examine(next, {&k.c, &k.a});
  next.content_results.matches = {{0, 1, 0.0f}};
  take_in_content_caches(next, content_caches_holding(load_content_caches(k.state.content_cache_files), next.records),
                         k.state.content_cache_files);
  EXPECT_EQ(next.embedding_cache.at(k.b.photo.path).embedding, std::vector<float>{9.0f});
  EXPECT_TRUE(same_bits(next.embedding_cache.at(k.a.photo.path).embedding,
                        k.state.embedding_cache.at(k.a.photo.path).embedding));
  EXPECT_EQ(next.content_results.numbers.size(), 2u);
  EXPECT_FALSE(next.content_results.examined(k.c.photo.path));
  ASSERT_EQ(next.content_results.matches.size(), 1u);
  EXPECT_EQ(next.content_results.photos[next.content_results.matches[0].first].path, k.b.photo.path);
  EXPECT_EQ(next.content_cache_files, k.state.content_cache_files);
  // A photo scanned in another state since leaves the examined photos, and
  // its matches with it.
  ScanState changed;
  Record b_changed = k.b;
  b_changed.photo.taken += 1;
  changed.records = {k.a, b_changed};
  take_in_content_caches(changed,
                         content_caches_holding(load_content_caches(k.state.content_cache_files), changed.records),
                         k.state.content_cache_files);
  EXPECT_EQ(changed.content_results.numbers.size(), 1u);
  EXPECT_TRUE(changed.content_results.examined(k.a.photo.path));
  EXPECT_TRUE(changed.content_results.matches.empty());

  // A regroup with another model writes nothing over them.
  ScanState other = k.state;
  other.embedding_cache.clear();
  save_content_caches(other, "model-2", {true, true, true});
  EXPECT_EQ(load_content_caches(k.state.content_cache_files).embeddings.size(), 2u);
}

TEST(ContentCaches, AFaultyFileGivesNothing) {
  Kept k;
  k.save();
  const auto empty_for = [&](const char* name, const ContentCacheFiles& files) {
    const KeptContentCaches back = load_content_caches(files);
    if (std::string(name) == "embeddings.bin") return back.embeddings.empty();
    if (std::string(name) == "turned_embeddings.bin") return back.turned.empty();
    return back.content.photos.empty() && back.content.matches.empty();
  };
  const ContentCacheFiles files = *k.state.content_cache_files;
  for (const char* name : kFiles) {
    const std::string good = read_file(k.file(name));
    ASSERT_FALSE(empty_for(name, files)) << name;
    // Another model's file.
    EXPECT_TRUE(empty_for(name, ContentCacheFiles{files.folder, "model-2"})) << name;
    // Cut short anywhere, or one bit flipped.
    for (size_t cut : {size_t{0}, size_t{7}, size_t{20}, good.size() / 2, good.size() - 9, good.size() - 1}) {
      k.dir.write(name, good.substr(0, cut));
      EXPECT_TRUE(empty_for(name, files)) << name << " cut at " << cut;
    }
    for (size_t at : {size_t{3}, good.size() / 3, good.size() - 2}) {
      std::string flipped = good;
      flipped[at] ^= 0x10;
      k.dir.write(name, flipped);
      EXPECT_TRUE(empty_for(name, files)) << name << " flipped at " << at;
    }
    // A FIFO in the file's place is not waited on, nor a folder read.
    ASSERT_EQ(::unlink(k.file(name).c_str()), 0);
    ASSERT_EQ(::mkfifo(k.file(name).c_str(), 0600), 0);
    EXPECT_TRUE(empty_for(name, files)) << name << " as a FIFO";
    ASSERT_EQ(::unlink(k.file(name).c_str()), 0);
    ASSERT_EQ(::mkdir(k.file(name).c_str(), 0700), 0);
    EXPECT_TRUE(empty_for(name, files)) << name << " as a folder";
    ASSERT_EQ(::rmdir(k.file(name).c_str()), 0);
  }
  // Another kind of file under a name, and no files at all.
  k.save();
  k.dir.write("embeddings.bin", read_file(k.file("turned_embeddings.bin")));
  EXPECT_TRUE(empty_for("embeddings.bin", files));
  EXPECT_TRUE(load_content_caches(std::nullopt).embeddings.empty());
}

// Files whose checksum holds but whose entries do not: a count that the
// bytes cannot hold reserves nothing, a match that names no examined photo
// or the same photo twice makes the file count as faulty.
TEST(ContentCaches, EntriesThatDoNotHoldGiveNothing) {
  CacheBytesWriter huge("VXEMBD01", "m");
  huge.u64(uint64_t{1} << 60);
  EXPECT_TRUE(parse_embeddings_file(huge.finish(), "m").empty());

  const Record a = stamped_record("/p/a.jpg", 1);
  for (const auto& [first, second] : {std::pair{0u, 1u}, std::pair{0u, 0u}}) {
    CacheBytesWriter w("VXMTCH01", "m");
    w.u64(1);
    w.text(a.photo.path);
    w.stamp(record_stamp(a));
    w.u64(1);
    w.u32(first);
    w.u32(second);
    w.u32(0);
    const ContentResults back = parse_content_matches_file(w.finish(), "m");
    EXPECT_TRUE(back.photos.empty() && back.matches.empty()) << first << "," << second;
  }
}

// A photo out of the scan (trashed) while a new one is examined was never
// compared with it: once back, the two are not kept as examined together,
// so the next run examines it again. The next scan forgets the note.
TEST(ContentCaches, PhotosExaminedApartAreLeftOut) {
  TempDir dir;
  const Record a = stamped_record("/p/a.jpg", 1), d = stamped_record("/p/d.jpg", 2), x = stamped_record("/p/x.jpg", 3);
  ScanState state;
  state.content_cache_files = ContentCacheFiles{dir.path(), "m"};
  state.records = {a};
  examine(state, {&a, &d});
  note_photos_examined_apart(state);
  state.records = {a, x, d};
  examine(state, {&x});
  state.content_results.matches = {{0, 1, 0.125f}};
  save_content_caches(state, "m", {false, false, true});
  const KeptContentCaches back = load_content_caches(state.content_cache_files);
  EXPECT_EQ(back.content.numbers.size(), 2u);
  EXPECT_FALSE(back.content.examined(d.photo.path));
  EXPECT_TRUE(back.content.matches.empty());

  take_in_content_caches(state, content_caches_holding(back, state.records), state.content_cache_files);
  EXPECT_TRUE(state.content_examined_apart.empty());
}

// A scan reads the files for the model in the resource folder and names
// where later regroups keep theirs; without a model it reads none, and
// another model's files give nothing.
TEST(ContentCaches, AScanTakesTheKeptCachesIn) {
  ScanHome home;
  home.photo("a.jpg", 64, 48);
  TempDir resources;
  resources.write("models/sscd_disc_mixup_fp16.onnx", "model bytes");
  FakeOpener opener;
  RecordingEvents events;
  const auto scan = [&](const std::string& resource_dir) {
    auto app = std::make_unique<AppHandle>(AppServices{&opener, &events, resource_dir});
    EXPECT_TRUE(scan_worker(*app, std::vector<std::string>{home.photos()}, app->cancel.begin_scan()));
    return app;
  };
  EXPECT_FALSE(scan("")->scan_state.lock()->content_cache_files);

  auto first = scan(resources.path());
  Record a;
  {
    auto state = first->scan_state.lock();
    ASSERT_TRUE(state->content_cache_files);
    EXPECT_EQ(state->content_cache_files->model_id, sha256_hex(std::string_view("model bytes")));
    EXPECT_EQ(state->content_cache_files->folder + "/cache.json", home.cache_file());
    ASSERT_EQ(state->records.size(), 1u);
    a = state->records[0];
    state->embedding_cache[a.photo.path] = {record_stamp(a), {0.5f}};
    examine(*state, {&a});
    save_content_caches(*state, state->content_cache_files->model_id, {true, true, true});
  }

  auto second = scan(resources.path());
  EXPECT_EQ(second->scan_state.lock()->embedding_cache.at(a.photo.path).embedding, std::vector<float>{0.5f});
  EXPECT_TRUE(second->scan_state.lock()->content_results.examined(a.photo.path));

  resources.write("models/sscd_disc_mixup_fp16.onnx", "other model bytes");
  auto third = scan(resources.path());
  EXPECT_TRUE(third->scan_state.lock()->embedding_cache.empty());
  EXPECT_TRUE(third->scan_state.lock()->content_results.numbers.empty());
}

}  // namespace
}  // namespace vallix

#include "grouping/content_matches.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cmath>

#include "core/json/json_value.h"
#include "fake_embedder.h"
#include "grouping/suggest_keep.h"
#include "record_builder.h"
#include "support/temp_dir.h"
#include "support/test_app.h"
#include "test_images.h"

namespace vallix {
namespace {

using testing::crop;
using testing::FakeEmbedder;
using testing::flip_low;
using testing::record_at;
using testing::save_bmp;
using testing::TempDir;
using testing::TestApp;
using testing::textured_image;

// Photos /p/0.jpg, /p/1.jpg, ... whose hashes lie `spread` bits apart from
// the first, so that suggest_keep's similarity is known.
std::vector<Record> photos(size_t n, unsigned spread = 12) {
  std::vector<Record> out;
  for (size_t i = 0; i < n; ++i) {
    Record r = record_at("/p/" + std::to_string(i) + ".jpg");
    r.phash = flip_low(0, static_cast<unsigned>(i == 0 ? 0 : spread));
    out.push_back(r);
  }
  return out;
}

// Every photo examined as it is now (its number is its position), with these matches.
ContentResults examined(const std::vector<Record>& r, std::vector<ContentMatch> matches) {
  std::vector<ContentPhoto> photos;
  for (const Record& record : r) photos.push_back({record.photo.path, record_stamp(record)});
  ContentResults content;
  content.examine(photos);
  content.matches = std::move(matches);
  return content;
}

PhotoGroup content_group(const std::vector<Record>& r, std::vector<size_t> members, uint32_t similarity) {
  PhotoGroup g = suggest_keep(r, std::move(members));
  g.kind = kKindContent;
  g.similarity = similarity;
  return g;
}

TEST(ContentGrouping, ChainsBecomeOneGroupWithTheLargestDistance) {
  const auto r = photos(4);
  std::vector<PhotoGroup> groups;
  group_content_matches(r, examined(r, {{0, 1, 0.1f}, {1, 2, 0.2f}}), groups);
  EXPECT_EQ(groups, (std::vector<PhotoGroup>{content_group(r, {0, 1, 2}, 80)}));

  // (1 - 0.045f) x 100 is 95.5 in single precision (95.4999... in double).
  groups.clear();
  group_content_matches(r, examined(r, {{3, 2, 0.045f}}), groups);
  EXPECT_EQ(groups, (std::vector<PhotoGroup>{content_group(r, {2, 3}, 96)}));

  // Components in the order of their lowest photo; a distance below 0 counts as 0.
  groups.clear();
  group_content_matches(r, examined(r, {{2, 3, 0.25f}, {0, 1, -0.5f}}), groups);
  EXPECT_EQ(groups, (std::vector<PhotoGroup>{content_group(r, {0, 1}, 100), content_group(r, {2, 3}, 75)}));
}

TEST(ContentGrouping, GroupedPhotos) {
  auto r = photos(6);
  const std::vector<PhotoGroup> before = {suggest_keep(r, {0, 1}), suggest_keep(r, {3, 4})};
  ASSERT_EQ(before[0].similarity, 90u);

  // Both photos of a match in groups, the same or different ones: nothing changes.
  std::vector<PhotoGroup> groups = before;
  group_content_matches(r, examined(r, {{1, 3, 0.01f}, {0, 1, 0.01f}}), groups);
  EXPECT_EQ(groups, before);

  // One grouped, one not: it joins; kind "content", the smaller similarity.
  groups = before;
  group_content_matches(r, examined(r, {{2, 1, 0.2f}, {5, 4, 0.01f}}), groups);
  EXPECT_EQ(groups, (std::vector<PhotoGroup>{content_group(r, {0, 1, 2}, 80), content_group(r, {3, 4, 5}, 99)}));

  // A component touching two groups joins the group of its lowest grouped
  // photo; the other keeps its members, kind and similarity.
  groups = before;
  group_content_matches(r, examined(r, {{3, 2, 0.1f}, {2, 1, 0.1f}}), groups);
  EXPECT_EQ(groups, (std::vector<PhotoGroup>{content_group(r, {0, 1, 2}, 90), before[1]}));

  // Two components joining one group: the second starts from the first's
  // list, and its group replaces the first's whole (similarity included).
  groups = before;
  group_content_matches(r, examined(r, {{0, 2, 0.2f}, {1, 5, 0.1f}}), groups);
  EXPECT_EQ(groups[0].indices, (std::vector<size_t>{0, 1, 2, 5}));
  EXPECT_EQ(groups, (std::vector<PhotoGroup>{content_group(r, {0, 1, 2, 5}, 90), before[1]}));
}

TEST(ContentGrouping, MatchesOutsideTheConsideredPhotosOrOfVideosAreSkipped) {
  auto r = photos(4);
  r[3].photo.video = true;
  std::vector<PhotoGroup> groups;
  ContentResults matches = examined(r, {{0, 1, 0.1f}, {4, 2, 0.1f}, {2, 3, 0.1f}});
  matches.examine(std::vector<ContentPhoto>{{"/elsewhere.jpg", {}}});  // number 4
  group_content_matches(r, matches, groups);
  EXPECT_EQ(groups, (std::vector<PhotoGroup>{content_group(r, {0, 1}, 90)}));
  groups.clear();
  group_content_matches({}, matches, groups);
  EXPECT_TRUE(groups.empty());
}

std::vector<float> at_angle(double degrees) {
  const double a = degrees * M_PI / 180;
  return {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
}

// Scanned photos with thumbnails on disk: a photo, a crop of it (whose
// thumbnail is missing: its preview, the file itself, is used), an unrelated
// picture whose embedding is close to the photo's, and a video.
struct ContentScan {
  TempDir dir;
  FakeEmbedder model;
  TestApp app;
  std::vector<Record> records;
  std::vector<PhotoGroup> groups;

  ContentScan() {
    const Rgb8Image photo = textured_image(256, 192, 1, 20);
    EXPECT_TRUE(save_bmp(photo, dir / "photo_thumb.bmp"));
    EXPECT_TRUE(save_bmp(crop(photo, 64, 48, 128, 96), dir / "crop.bmp"));
    EXPECT_TRUE(save_bmp(textured_image(256, 192, 12), dir / "other_thumb.bmp"));
    const std::pair<const char*, const char*> files[] = {{"photo.jpg", "photo_thumb.bmp"},
                                                         {"crop.bmp", nullptr},
                                                         {"other.jpg", "other_thumb.bmp"},
                                                         {"clip.mov", nullptr}};
    for (const auto& [name, thumb] : files) {
      Record r = record_at(dir / name);
      if (thumb) r.photo.thumb = dir / thumb;
      records.push_back(r);
    }
    records[3].photo.video = true;
    model.known[{dir / "photo_thumb.bmp", 0}] = at_angle(0);
    model.known[{dir / "crop.bmp", 0}] = at_angle(25);          // about 0.094 from the photo
    model.known[{dir / "other_thumb.bmp", 0}] = at_angle(-36);  // about 0.19 from the photo, 0.54 from the crop
  }

  void run() {
    ScanState& state = *app.app.scan_state.lock();
    state.records = records;
    content_pass(ContentPassInput{app.app, model, state, state.records, groups});
  }
  ScanState& state() { return *app.app.scan_state.lock(); }
};

TEST(ContentPass, FindsCropsOnceAndGroupsThemAtEveryCall) {
  ContentScan t;
  t.run();
  const float d = embedding_distance(at_angle(0), at_angle(25));
  const ContentResults& content = t.state().content_results;
  ASSERT_EQ(content.matches.size(), 1u);
  const ContentMatch& found = content.matches[0];
  EXPECT_EQ(content.photos[found.first].path, t.records[0].photo.path);
  EXPECT_EQ(content.photos[found.second].path, t.records[1].photo.path);
  EXPECT_EQ(found.distance, d);
  EXPECT_EQ(content.photos[found.second].stamp, record_stamp(t.records[1]));
  EXPECT_EQ(content.numbers.size(), 4u);  // the video and the unmatched photo too
  EXPECT_EQ(t.model.calls, 3u);           // never the video
  ASSERT_EQ(t.groups.size(), 1u);
  EXPECT_EQ(t.groups[0].indices, (std::vector<size_t>{0, 1}));
  EXPECT_EQ(t.groups[0].kind, kKindContent);
  EXPECT_EQ(t.groups[0].similarity, 91u);
  const auto events = t.app.events.events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().second, R"({"done":3,"total":3,"phase":3})");

  // Nothing new: no embedding, no event, the same groups from the cache.
  const auto first_groups = t.groups;
  t.groups.clear();
  t.run();
  EXPECT_EQ(t.model.calls, 3u);
  EXPECT_EQ(t.app.events.events().size(), events.size());
  EXPECT_EQ(t.groups, first_groups);
  EXPECT_EQ(t.state().content_results.matches.size(), 1u);

  // The crop added to the scan again (its entries purged as add_to_scan does):
  // only it is embedded and examined, and its match is found again.
  {
    ScanState& s = t.state();
    s.content_results.forget(t.records[1].photo.path);
    s.embedding_cache.erase(t.records[1].photo.path);
  }
  t.groups.clear();
  t.run();
  EXPECT_EQ(t.model.calls, 4u);
  EXPECT_EQ(t.model.asked.back(), std::make_pair(t.dir / "crop.bmp", uint8_t{0}));
  EXPECT_EQ(t.state().content_results.matches.size(), 1u);
  EXPECT_EQ(t.groups, first_groups);

  // The crop scanned again after an edit (another size): its match is stale
  // and dropped; it is embedded and examined again and matches anew.
  t.records[1].photo.size += 10;
  t.groups.clear();
  t.run();
  EXPECT_EQ(t.model.calls, 5u);
  {
    ScanState& s = t.state();
    ASSERT_EQ(s.content_results.matches.size(), 1u);
    EXPECT_EQ(s.content_results.photos[s.content_results.matches[0].second].stamp, record_stamp(t.records[1]));
    EXPECT_EQ(t.groups, first_groups);
    // A match counts only for the files as they were examined.
    std::vector<Record> edited = s.records;
    edited[0].photo.size += 10;
    t.groups.clear();
    group_content_matches(edited, s.content_results, t.groups);
    EXPECT_TRUE(t.groups.empty());
  }
}

TEST(ContentPass, UndecodableImagesConfirmNothingButAreExamined) {
  ContentScan t;
  // The photo's thumbnail a FIFO (which must not make the pass wait for a
  // writer), the crop's file not a picture.
  const std::string fifo = t.dir / "fifo.bmp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  t.records[0].photo.thumb = fifo;
  t.model.known[{fifo, 0}] = at_angle(0);
  t.dir.write("crop.bmp", "BM not really");
  t.run();
  EXPECT_TRUE(t.state().content_results.matches.empty());
  EXPECT_EQ(t.state().content_results.numbers.size(), 4u);
  EXPECT_TRUE(t.groups.empty());
}

}  // namespace
}  // namespace vallix

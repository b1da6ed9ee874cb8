#include "grouping/suggest_keep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "grouping/copy_name.h"
#include "record_builder.h"

namespace vallix {
namespace {

using testing::flip_low;
using testing::record_at;

TEST(CopyName, Table) {
  struct {
    const char* a;
    const char* b;
    bool copy;
  } cases[] = {
      {"/p/IMG_7 (1).jpg", "/p/IMG_7.jpg", true},
      {"/p/IMG_7 (no metadata) 2.jpg", "/p/IMG_7.jpg", true},
      {"/p/IMG_7 (Mono) 12.png", "/p/IMG_7.jpg", true},  // extensions play no part
      {"/p//IMG_7 (1).jpg", "/p/./IMG_7.jpg", true},     // folders compare by component
      {"IMG_7 (1).jpg", "IMG_7.jpg", true},              // both in the empty folder
      {"/p/IMG_7 ().jpg", "/p/IMG_7.jpg", false},        // what remains is one byte
      {"/p/IMG_7(1).jpg", "/p/IMG_7.jpg", false},        // no space
      {"/p/IMG_7 (1)a.jpg", "/p/IMG_7.jpg", false},      // does not end with ")"
      {"/p/img_7 (1).jpg", "/p/IMG_7.jpg", false},       // case differs
      {"/q/IMG_7 (1).jpg", "/p/IMG_7.jpg", false},       // another folder
      {"IMG_7 (1).jpg", "/IMG_7.jpg", false},
      {"/p/IMG_7.jpg", "/p/IMG_7 (1).jpg", false},
      {"/p/IMG_7 (1).jpg", "/p/IMG_7 (1).jpg", false},
      {"/p/IMG_7 (1) (2).jpg", "/p/IMG_7 (1).jpg", true},
      {"/p/IMG_7 (1) (2).jpg", "/p/IMG_7.jpg", true},
      {"/p/\xff (1).jpg", "/p/\xff.jpg", false},  // stems must be valid UTF-8
      {"/p/IMG_7 (1).jpg/..", "/p/IMG_7.jpg", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_copy_name(c.a, c.b), c.copy) << c.a << " | " << c.b;
}

// The linear flags equal asking the rule for every pair.
TEST(CopyName, FlagsMatchThePairwiseRule) {
  std::mt19937_64 rng(3);
  const char* pieces[] = {"a", "b", " (", ")", " ", "1", "2", "x y", "(", "\xc3\xa4"};
  for (int round = 0; round < 200; ++round) {
    std::vector<Record> records;
    std::vector<size_t> members;
    const size_t n = 2 + rng() % 12;
    for (size_t i = 0; i < n; ++i) {
      std::string stem = "a";
      for (size_t k = rng() % 6; k > 0; --k) stem += pieces[rng() % std::size(pieces)];
      records.push_back(record_at((rng() % 5 ? "/f/" : "/g/") + stem + (rng() % 2 ? ".jpg" : ".png")));
      members.push_back(i);
    }
    const std::vector<bool> flags = copy_name_flags(records, members);
    for (size_t i = 0; i < n; ++i) {
      bool expected = false;
      for (size_t j = 0; j < n; ++j)
        if (j != i && is_copy_name(records[i].photo.path, records[j].photo.path)) expected = true;
      EXPECT_EQ(flags[i], expected) << records[i].photo.path;
    }
  }
}

TEST(Similarity, FromDistance) {
  const std::pair<uint32_t, uint32_t> table[] = {{0, 100}, {1, 99},  {6, 95},  {10, 92},  {16, 87},
                                                 {28, 78}, {32, 75}, {64, 50}, {127, 0}, {128, 0}, {4000, 0}};
  for (auto [d, s] : table) EXPECT_EQ(similarity_from_distance(d), s) << d;
}

struct KeepCase {
  const char* name;
  std::vector<Record> records;
  size_t suggested;
  std::string_view kind;
  std::optional<std::string_view> reason;
};

std::vector<KeepCase> keep_cases() {
  auto r = [](const char* path, uint32_t w = 100, uint32_t h = 100) {
    Record x = record_at(path);
    x.photo.width = w;
    x.photo.height = h;
    return x;
  };
  auto same = [](Record x, const char* sha) {
    x.sha = sha;
    return x;
  };
  auto raw = [](Record x) {
    x.photo.kind = "CR2";
    return x;
  };
  auto lib = [](Record x) {
    x.photo.library = true;
    return x;
  };
  auto sharp = [](Record x, double b) {
    x.photo.blur = b;
    return x;
  };
  auto at = [](Record x, int64_t t) {
    x.photo.taken = t;
    return x;
  };
  return {
      {"identical twins: the later wins", {same(r("/p/IMG_7.jpg"), "s"), same(r("/p/IMG_8.jpg"), "s")}, 1,
       "exact", std::nullopt},
      {"a copy name", {same(r("/p/IMG_7.jpg"), "s"), same(r("/p/IMG_7 (1).jpg"), "s")}, 0, "exact", "copy"},
      {"a larger copy name", {r("/p/IMG_7.jpg"), r("/p/IMG_7 (1).jpg", 200, 200)}, 0, "similar", "copy"},
      {"a smaller copy name", {r("/p/IMG_7.jpg"), r("/p/IMG_7 (1).jpg", 50, 50)}, 0, "similar", "pixels"},
      {"RAW and JPEG", {r("/p/IMG_7.JPG", 4000, 3000), raw(r("/p/IMG_7.CR2"))}, 1, "pair", "raw"},
      {"RAW and a copy-named JPEG", {r("/p/IMG_7 (1).JPG"), raw(r("/p/IMG_7.CR2"))}, 1, "similar", "raw"},
      {"library", {lib(r("/p/a.jpg")), r("/p/b.jpg", 500, 500)}, 0, "similar", "library"},
      {"sharper", {sharp(r("/p/a.jpg"), 9), sharp(r("/p/b.jpg"), 3)}, 0, "similar", "sharp"},
      {"absent sharpness counts as 0", {r("/p/a.jpg"), sharp(r("/p/b.jpg"), 0.5)}, 1, "similar", "sharp"},
      {"later", {at(r("/p/a.jpg"), 20), at(r("/p/b.jpg"), 10)}, 0, "similar", "recent"},
      // The runner-up outranks the kept photo only because it copies a third
      // member: naming "pixels" would point the wrong way.
      {"runner-up copies a third member",
       {r("/p/A.jpg", 100, 100), r("/p/B.jpg", 50, 50), r("/p/B (1).jpg", 400, 400)}, 0, "similar", "copy"},
      {"two RAW files of one stem", {raw(r("/p/x.CR2")), raw(r("/p/X.nef"))}, 1, "pair", std::nullopt},
  };
}

TEST(SuggestKeep, KeepOrderReasonAndKind) {
  for (KeepCase& c : keep_cases()) {
    SCOPED_TRACE(c.name);
    std::vector<size_t> members(c.records.size());
    for (size_t i = 0; i < members.size(); ++i) members[i] = i;
    const PhotoGroup g = suggest_keep(c.records, members);
    EXPECT_EQ(g.indices, members);
    EXPECT_EQ(g.suggested, c.suggested);
    EXPECT_EQ(g.kind, c.kind);
    EXPECT_EQ(g.reason, c.reason);
  }
}

// Copies turned on their side (pixels turned, no orientation tag): "up" has
// the upright picture's hash, "side" that of the picture turned a quarter
// turn (its own turned hashes lead back to upright), "none" no hash at all.
TEST(SuggestKeep, ACopyTurnedOnItsSideIsNotKeptOverUprightOnes) {
  std::mt19937_64 rng(29);
  const u128 upright = testing::random_hash(rng), side = testing::random_hash(rng);
  struct Member {
    const char* name;
    const char* turn;
    double sharpness;
    uint32_t width = 100;
  };
  struct Case {
    const char* name;
    std::vector<Member> members;
    size_t suggested;
    std::string_view reason;
  } cases[] = {
      {"the sharper turned copy gives way to the upright original",
       {{"a", "up", 5}, {"a~resized", "up", 3, 60}, {"a~blurred", "up", 2}, {"a~turned", "side", 6}}, 0, kReasonSharp},
      {"the turned copy outranks by pixels; the reason compares with the best upright one",
       {{"a", "up", 5}, {"a~turned", "side", 1, 200}, {"a~resized", "up", 3, 60}}, 0, kReasonPixels},
      // Pixel refinement measures the kept photo against this runner-up: never
      // against a turned copy, which it could make the suggestion.
      {"a turned runner-up gives way to the best upright one",
       {{"a", "up", 5}, {"a~turned", "side", 4}, {"a~resized", "up", 3, 60}}, 0, kReasonPixels},
      {"no member matches another as it is: the keep order stands",
       {{"a", "up", 5}, {"a~turned", "side", 6}}, 1, kReasonSharp},
      {"the majority is turned: a turned copy is kept",
       {{"a", "up", 7}, {"a~turned", "side", 5}, {"a~turned-resized", "side", 6, 60}}, 1, kReasonPixels},
      {"a member without a hash casts no vote and is not passed over",
       {{"a", "none", 9}, {"a~blurred", "up", 2}, {"a~resized", "up", 3, 60}, {"a~turned", "side", 6}}, 0,
       kReasonSharp},
      {"upright members outvote a turned pair",
       {{"a", "up", 1},
        {"a~blurred", "up", 2},
        {"a~soft", "up", 3},
        {"a~turned", "side", 8},
        {"a~turned-soft", "side", 7}},
       2, kReasonSharp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Record> records;
    unsigned noise = 0;
    for (const Member& m : c.members) {
      Record r = record_at(std::string("/p/") + m.name + ".jpg");
      r.photo.blur = m.sharpness;
      r.photo.width = m.width;
      r.photo.height = m.width;
      const std::string_view turn = m.turn;
      ++noise;  // every copy a bit or two off the picture it copies
      if (turn == "up") {
        r.phash = flip_low(upright, noise);
        r.turned = {testing::random_hash(rng), testing::random_hash(rng), testing::random_hash(rng)};
      } else if (turn == "side") {
        r.phash = flip_low(side, noise);
        r.turned = {testing::random_hash(rng), testing::random_hash(rng), flip_low(upright, noise)};
      }
      records.push_back(std::move(r));
    }
    std::vector<size_t> members(records.size());
    for (size_t i = 0; i < members.size(); ++i) members[i] = i;
    const PhotoGroup g = suggest_keep(records, members);
    EXPECT_EQ(g.suggested, c.suggested) << records[g.suggested].photo.path;
    EXPECT_EQ(g.reason, c.reason);
  }
}

TEST(SuggestKeep, SimilarityFromTheKeptPhotoToTheFarthestMember) {
  const u128 h = 0x1234567890abcdefULL;
  auto with_hash = [](const char* path, std::optional<u128> hash, uint32_t pixels) {
    Record r = record_at(path);
    r.phash = hash;
    r.photo.width = pixels;
    return r;
  };
  // A kept (most pixels); A-B 4, A-C 6: 95, whatever B-C is.
  std::vector<Record> abc = {with_hash("/p/a.jpg", h, 300), with_hash("/p/b.jpg", flip_low(h, 4), 200),
                             with_hash("/p/c.jpg", flip_low(h, 6), 100)};
  EXPECT_EQ(suggest_keep(abc, {0, 1, 2}).similarity, 95u);

  // A member without a hash does not lower it; a kept photo without one gives 100.
  abc[2].phash.reset();
  EXPECT_EQ(suggest_keep(abc, {0, 1, 2}).similarity, 96u);
  abc[0].phash.reset();
  EXPECT_EQ(suggest_keep(abc, {0, 1, 2}).similarity, 100u);

  // A turned hash equal to the kept hash counts as distance 0.
  std::vector<Record> turned = {with_hash("/p/a.jpg", h, 300), with_hash("/p/b.jpg", ~h, 100)};
  turned[1].turned = std::array<u128, 3>{~h, h, ~h};
  EXPECT_EQ(suggest_keep(turned, {0, 1}).similarity, 100u);
  turned[1].turned.reset();
  EXPECT_EQ(suggest_keep(turned, {0, 1}).similarity, 0u);
}

TEST(SuggestKeep, NaNSharpnessDiffersAndRanksByTotalOrder) {
  Record a = record_at("/p/a.jpg"), b = record_at("/p/b.jpg");
  a.photo.blur = std::numeric_limits<double>::quiet_NaN();
  b.photo.blur = 1e300;
  // Positive NaN sorts above every number.
  const PhotoGroup g = suggest_keep({a, b}, {0, 1});
  EXPECT_EQ(g.suggested, 0u);
  EXPECT_EQ(g.reason, kReasonSharp);
}

// A group of thousands of copy names is answered without comparing every pair.
TEST(SuggestKeep, LargeGroupOfCopyNames) {
  std::vector<Record> records;
  std::vector<size_t> members;
  records.push_back(record_at("/p/IMG_1.jpg"));
  for (int i = 1; i < 5000; ++i) records.push_back(record_at("/p/IMG_1 (" + std::to_string(i) + ").jpg"));
  records.back().photo.width = 9999;  // the best picture is a copy name
  for (size_t i = 0; i < records.size(); ++i) members.push_back(i);
  const PhotoGroup g = suggest_keep(records, members);
  EXPECT_EQ(g.suggested, 0u);
  EXPECT_EQ(g.reason, kReasonCopy);
}

}  // namespace
}  // namespace vallix

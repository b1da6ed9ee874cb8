// The preset table: the embedded filters.json and its parse.
#include <gtest/gtest.h>

#include <thread>

#include "core/sha256.h"
#include "filters/presets.h"

namespace vallix {
namespace {

// The size and the digest pin the embedded text, so any edit to the presets has to update these
// numbers too. The digest is shortened to the first 12 hex digits of the SHA-256.
TEST(Presets, EmbeddedTextIsTheSourceFileByteForByte) {
  EXPECT_EQ(filters::presets_text().size(), 971u);
  EXPECT_EQ(sha256_hex(filters::presets_text()).substr(0, 12), "ebaf4000c22e");
  EXPECT_EQ(filters::presets_digest(), "ebaf4000c22e");
}

TEST(Presets, SevenPresetsInOrderOnlyFlashRelights) {
  const auto list = presets_init();
  std::vector<std::string> ids;
  for (const Filter& f : list) ids.push_back(f.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"flash", "bw", "sepia", "warm", "cool", "film", "vivid"}));
  for (const Filter& f : list) EXPECT_EQ(f.flash.has_value(), f.id == "flash") << f.id;
  const Flash& flash = *list[0].flash;
  EXPECT_EQ(flash.cy, 0.42f);
  EXPECT_EQ(flash.most, 6.0f);
  EXPECT_EQ(flash.bloom, 0.85f);
  // A matrix is three rows of four: three weights and a constant. Index 11 is thus the constant of
  // the blue row; for cool that row is 0, 0, 1.06, 0.03, which scales blue by 1.06 and adds 0.03.
  EXPECT_EQ(list[0].matrix[11], -0.1456f);
  EXPECT_EQ(find_preset("cool")->matrix, (std::array<float, 12>{0.93f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.06f, 0.03f}));
}

TEST(Presets, LookupIsExact) {
  // Compares addresses, not contents: the lookup has to point into the shared list rather than at
  // a copy.
  EXPECT_EQ(find_preset("bw"), &presets_init()[1]);
  for (const char* id : {"Flash", " bw", "", "lut:bw"}) EXPECT_EQ(find_preset(id), nullptr) << id;
}

TEST(Presets, ParseRefusesDuplicateAndMissingKeys) {
  const std::string matrix = "[1,0,0,0,0,1,0,0,0,0,1,0]";
  // The unknown key "note" is skipped, not refused.
  const auto ok = filters::parse_presets(R"([{"id":"a","matrix":)" + matrix + R"(,"note":1}])");
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_EQ(ok->size(), 1u);
  EXPECT_EQ((*ok)[0].matrix[5], 1.0f);

  // One broken rule per text: id twice, matrix twice, no id, no matrix, three numbers instead of
  // twelve, and a flash with most of its keys absent.
  for (const std::string& text : std::vector<std::string>{
           R"([{"id":"a","id":"b","matrix":)" + matrix + "}]",
           R"([{"id":"a","matrix":)" + matrix + ",\"matrix\":" + matrix + "}]",
           R"([{"matrix":)" + matrix + "}]",
           R"([{"id":"a"}])",
           R"([{"id":"a","matrix":[1,2,3]}])",
           R"([{"id":"a","matrix":)" + matrix + R"(,"flash":{"cx":0.5}}])",
       }) {
    EXPECT_FALSE(filters::parse_presets(text)) << text;
  }
  const auto dup = filters::parse_presets(R"([{"id":"a","id":"b","matrix":)" + matrix + "}]");
  EXPECT_NE(dup.error().find("duplicate field `id`"), std::string::npos) << dup.error();
}

TEST(Presets, ThreadsAskingAtOnceShareOneList) {
  const Filter* seen[8] = {};
  std::vector<std::thread> threads;
  // Each thread writes its own slot, so no lock is needed; the slots are read after the joins.
  for (auto& s : seen) threads.emplace_back([&s] { s = presets_init().data(); });
  for (auto& t : threads) t.join();
  for (const Filter* s : seen) EXPECT_EQ(s, presets_init().data());
}

}  // namespace
}  // namespace vallix

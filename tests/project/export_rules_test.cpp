// The export's naming, selection and estimate rules, and the import's small
// helpers.
#include <gtest/gtest.h>

#include "project/export_estimate.h"
#include "project/export_selection.h"
#include "project/folder_slug.h"
#include "project/project_export.h"
#include "project/restore_photos.h"
#include "support/temp_dir.h"

namespace vallix {
namespace {

// Pins down the rules by calling the portable functions directly, without an application or a
// project file. Most checks pair an input with the wanted result, and the tables print the input
// when a case fails. The estimate test instead refills one vector of records step by step, and its
// lambda sees each change because it captures by reference. Its byte counts are sums of a fixed
// part for each photo and the files that the mode adds.
TEST(ExportRules, Destination) {
  // The last extension is replaced, and one that already matches in another letter case is kept as
  // typed. A leading dot does not start an extension, so .vallix gets one appended, while .. stays
  // unchanged.
  const std::pair<const char*, const char*> cases[] = {
      {"/tmp/out", "/tmp/out.vallix"},
      {"/tmp/out.VALLIX", "/tmp/out.VALLIX"},
      {"/tmp/out.tar.gz", "/tmp/out.tar.vallix"},
      {"/tmp/out.", "/tmp/out.vallix"},
      {"/tmp/.vallix", "/tmp/.vallix.vallix"},
      {"/tmp/..", "/tmp/.."},
      {"/tmp/a.vallixx", "/tmp/a.vallix"},
  };
  for (const auto& [dest, want] : cases) EXPECT_EQ(portable::export_destination(dest), want) << dest;
}

TEST(ExportRules, RelativeToRoots) {
  using Result = std::optional<std::pair<uint32_t, std::string>>;
  // The longest matching root wins, with or without a trailing slash, and of two equal roots the
  // first. A root matches whole path components, so /p does not cover /pq, and the empty root
  // covers nothing. A path with .. is refused, and an invalid UTF-8 byte becomes U+FFFD.
  const std::vector<std::string> roots = {"/p", "/p/q/", "", "/x"};
  EXPECT_EQ(portable::relative_to_roots("/p/q/r.jpg", roots), Result({1, "r.jpg"}));
  EXPECT_EQ(portable::relative_to_roots("/p/a/b.jpg", roots), Result({0, "a/b.jpg"}));
  EXPECT_EQ(portable::relative_to_roots("/pq/b.jpg", roots), std::nullopt);
  EXPECT_EQ(portable::relative_to_roots("/p/q", roots), std::nullopt);  // the root itself
  EXPECT_EQ(portable::relative_to_roots("/p/../x/a.jpg", roots), std::nullopt);
  EXPECT_EQ(portable::relative_to_roots("/p/a\xff.jpg", roots), Result({0, "a\xef\xbf\xbd.jpg"}));
  EXPECT_EQ(portable::relative_to_roots("/y/a.jpg", {"/y", "/y"}), Result({0, "a.jpg"}));
}

Record photo_at(const std::string& path, uint64_t size = 5000000) {
  Record r;
  r.photo.path = path;
  r.photo.preview = path;
  r.photo.size = size;
  return r;
}

TEST(ExportRules, SelectionOrderAndEstimate) {
  testing::TempDir dir;
  const std::string thumb = dir.write("thumb.jpg", std::string(20000, 't'));
  std::vector<Record> records = {photo_at("/r/a.jpg"), photo_at("/r/b.jpg"), photo_at("/r/c.jpg")};
  for (Record& r : records) r.photo.thumb = thumb;
  const std::vector<std::string> roots = {"/r"};
  auto estimate = [&](ExportMode mode) { return portable::estimate_export(records, roots, mode); };
  EXPECT_EQ(estimate(ExportMode::project).photos, 3u);
  // 340 bytes for each of three photos. Thumbnails add 20000 each, and originals add another
  // 5000000 on top of the thumbnail.
  EXPECT_EQ(estimate(ExportMode::project).bytes, 1020u);
  EXPECT_EQ(estimate(ExportMode::thumbnails).bytes, 3 * 20340u);
  EXPECT_EQ(estimate(ExportMode::originals).bytes, 3 * 5020340u);

  records = {photo_at("/r/a.jpg")};
  records[0].photo.thumb = dir / "deleted.jpg";
  // A thumbnail that is no longer on disk adds nothing. The original's size comes from the record,
  // as /r/a.jpg need not exist for the sums above.
  EXPECT_EQ(estimate(ExportMode::thumbnails).bytes, 340u);
  // A missing photo (imported, not found) carries no file.
  records[0].photo.thumb = thumb;
  records[0].photo.missing = true;
  // The thumbnail exists again here but is left out as well, so only the fixed part remains.
  EXPECT_EQ(estimate(ExportMode::originals).bytes, 340u);

  Record library = photo_at("/other/lib.jpg");
  library.photo.library = true;
  // One record for each outcome, and two outside the roots. aux.jpg is unsafe because Windows
  // reserves the name aux whatever its extension.
  records = {library, photo_at("/other/x.jpg"), photo_at("/r/aux.jpg"), photo_at("/r/ok.jpg"), photo_at("/r")};
  const portable::ExportEstimate e = estimate(ExportMode::project);
  EXPECT_EQ(e.photos, 1u);
  EXPECT_EQ(e.skipped.library, 1u);
  EXPECT_EQ(e.skipped.outside_roots, 2u);  // /other/x.jpg and the root itself
  EXPECT_EQ(e.skipped.unsafe_name, 1u);
  EXPECT_EQ(portable::estimate_export({}, {}, ExportMode::originals).bytes, 0u);
}

TEST(ImportRules, FolderSlug) {
  // Runs of other characters become one hyphen, with none left at the ends, and letters outside
  // ASCII are not transliterated. The limit is 48: in the last case the cut falls right after the
  // hyphen, which is then dropped, leaving 47.
  const std::pair<std::string, std::string> cases[] = {
      {"My Trip 2024!", "my-trip-2024"},
      {"Été à Paris", "t-paris"},
      {"---", "project"},
      {"ÄÖÜ", "project"},
      {"", "project"},
      {std::string(60, 'a'), std::string(48, 'a')},
      {std::string(47, 'a') + " b", std::string(47, 'a')},
  };
  for (const auto& [name, slug] : cases) EXPECT_EQ(portable::folder_slug(name), slug) << name;
}

TEST(ImportRules, PhashText) {
  EXPECT_EQ(portable::parse_phash("+ff"), u128{255});
  EXPECT_EQ(portable::parse_phash("0000000000000000000000000000002a"), u128{42});
  // Leading zeros do not count towards the width, so 35 digits still fit in 128 bits. The last bad
  // case is a 1 followed by 32 zeros, which is 2^128 and one too large.
  EXPECT_EQ(portable::parse_phash("000" + std::string(32, 'f')), ~u128{0});
  for (const char* bad : {"-1", "+", "xyz", "",
                          "1"
                          "00000000000000000000000000000000"})
    EXPECT_EQ(portable::parse_phash(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace vallix

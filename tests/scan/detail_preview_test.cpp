// detail_preview: renditions of RAW and HEIF photos, made once per version.
#include <gtest/gtest.h>

#include "core/json/json_writer.h"
#include "core/preview_files.h"
#include "pipeline_fixtures.h"
#include "scan/detail_preview.h"
#include "support/image_file_fixtures.h"
#include "support/test_app.h"

namespace vallix {
namespace {

using namespace vallix::testing;

// The developed text is spliced in as raw JSON, so "true" and "null" arrive as literals and not as
// strings; an empty one leaves the key out altogether.
std::string args(const std::string& path, const std::string& developed = "") {
  return "{\"path\":" + json_string(path) + (developed.empty() ? "" : ",\"developed\":" + developed) + "}";
}

// Builds a TIFF head of 6000 x 4000 with orientation 6 and appends the rendition behind it. No
// entry is added that points at the rendition, and its size differs from the head's, so a test can
// tell which of the two was used.
std::string raw_file(const ScanHome& home, const std::string& name, const std::vector<uint8_t>& rendition) {
  TiffBuilder head;
  head.add_long(0, 256, 6000);
  head.add_long(0, 257, 4000);
  head.add_short(0, 274, 6);
  auto bytes = head.finish();
  bytes.insert(bytes.end(), rendition.begin(), rendition.end());
  return home.dir.write("photos/" + name, bytes_text(bytes));
}

TEST(DetailPreview, OrdinaryFilesShowThemselves) {
  ScanHome home;
  TestApp t;
  const std::string jpeg = home.photo("a.jpg", 32, 24);
  EXPECT_EQ(t.call("detail_preview", args(jpeg)).json, json_string(jpeg));
  // The second path does not exist, yet it comes back unchanged: for such names the reply does not
  // depend on the file being there.
  EXPECT_EQ(t.call("detail_preview", args("/no/such/file.png", "true")).json, "\"/no/such/file.png\"");
  EXPECT_TRUE(folder_names(home.previews()).empty());
}

TEST(DetailPreview, RawRenditionIsMadeOnceUprightAtQualityNinetyTwo) {
  ScanHome home;
  TestApp t;
  const std::string raw = raw_file(home, "shot.cr2", make_jpeg(home.dir.path(), 320, 240, "plasma:"));
  const std::string target = home.previews() + "/" + preview_cache_key(raw, "embed");

  // The counter is compared with its value at this point, since other tests in the same process
  // may already have raised it.
  const uint64_t before = detail_renderings_count();
  EXPECT_EQ(t.call("detail_preview", args(raw)).json, json_string(target));
  EXPECT_EQ(detail_renderings_count(), before + 1);
  // True, false, null and an absent key must all lead to the same cached file.
  for (const char* developed : {"true", "false", "null", ""})
    EXPECT_EQ(t.call("detail_preview", args(raw, developed)).json, json_string(target));
  EXPECT_EQ(detail_renderings_count(), before + 1);  // every later request decodes nothing
  EXPECT_EQ(folder_names(home.previews()), std::vector<std::string>{preview_cache_key(raw, "embed")});

  const JpegInfo info = read_jpeg_info(read_file(target));
  EXPECT_EQ(info.width, 240u);  // turned by the RAW file's orientation 6
  EXPECT_EQ(info.height, 320u);
  // 0xC0 is the baseline frame marker, and 0x11 for each component means one by one sampling, so
  // colour is kept at full resolution.
  EXPECT_EQ(info.frame_marker, 0xC0);
  EXPECT_EQ(info.sampling, (std::vector<uint8_t>{0x11, 0x11, 0x11}));
  const auto tables = standard_tables(92);
  ASSERT_EQ(info.tables.size(), 2u);
  EXPECT_EQ(info.tables[0], tables[0]);
  EXPECT_EQ(info.tables[1], tables[1]);
}

TEST(DetailPreview, HeifIsTurnedByItsExifOrientation) {
  ScanHome home;
  TestApp t;
  const std::string source = home.photo("source.jpg", 64, 48, "gradient:red-blue");
  const std::string heic = home.photos() + "/turned.heic";
  ASSERT_TRUE(run("heif-enc -q 50 -p preset=ultrafast " + quote(source) + " -o " + quote(heic) + " >/dev/null"));
  // The # makes exiftool take 6 as the raw tag value. A quarter turn then makes the 64 x 48 source
  // 48 x 64.
  ASSERT_TRUE(run("exiftool -q -q -overwrite_original -Orientation#=6 " + quote(heic)));
  const Reply reply = t.call("detail_preview", args(heic));
  // HEIF renditions are keyed with "full" where the RAW ones use "embed". The assertion stops the
  // test here, before it reads a file that was not made.
  ASSERT_EQ(reply.json, json_string(home.previews() + "/" + preview_cache_key(heic, "full")));
  const JpegInfo info = read_jpeg_info(read_file(home.previews() + "/" + preview_cache_key(heic, "full")));
  EXPECT_EQ(info.width, 48u);
  EXPECT_EQ(info.height, 64u);
}

TEST(DetailPreview, FailuresLeaveNothingBehind) {
  ScanHome home;
  TestApp t;
  // 4096 zero bytes hold no JPEG start marker, so there is nothing to extract.
  const std::string bare = raw_file(home, "bare.nef", std::vector<uint8_t>(4096, 0));
  EXPECT_EQ(t.call("detail_preview", args(bare)).json, error_json("no embedded rendition"));
  const std::string broken = home.dir.write("photos/broken.heic", "not a heif file");
  EXPECT_EQ(t.call("detail_preview", args(broken)).json, error_json("could not decode"));
  EXPECT_EQ(t.call("detail_preview", args(home.photos() + "/missing.heic")).json, error_json("could not decode"));
  // None of the three failures may leave a file, not even a partial one, in the preview folder.
  EXPECT_TRUE(folder_names(home.previews()).empty());
}

}  // namespace
}  // namespace vallix

// The RAW route on synthetic TIFF-based RAW files: a TIFF head built byte by
// byte, followed by real JPEG renditions made by ImageMagick.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include "support/image_file_fixtures.h"
#include "decoding/decode_for_edit.h"
#include "decoding/raw_preview.h"
#include "decoding/raw_tiff_walk.h"
#include "support/temp_dir.h"

namespace vallix {
namespace {

using testing::TempDir;
using testing::TiffBuilder;

constexpr int64_t kJuly4 = 1625423400;  // 2021-07-04 18:30:00 UTC
const std::string kII("II*\0", 4);

// IFD0 (6000 x 4000, orientation 8) -> Exif IFD (DateTimeOriginal).
TiffBuilder camera_head(const std::string& header, const std::string& date = "2021:07:04 18:30:00") {
  TiffBuilder t(header);
  t.add_long(0, 256, 6000);
  t.add_long(0, 257, 4000);
  t.add_short(0, 274, 8);
  int exif = t.add_directory();
  t.add_pointer(0, 34665, exif);
  t.add_ascii(exif, 36867, date + std::string(1, '\0'));
  return t;
}

std::vector<uint8_t> concat(std::vector<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(RawTiffWalk, ReadsEveryHeaderVariant) {
  for (std::string header : {std::string("II*\0", 4), std::string("MM\0*", 4), std::string("IIRO", 4),
                             std::string("IIU\0", 4)}) {
    RawTiffInfo info = read_raw_tiff_info(camera_head(header).finish());
    EXPECT_EQ(info.orientation, 8) << header;
    EXPECT_EQ(info.taken, kJuly4) << header;
    EXPECT_EQ(info.dims, (std::pair<uint32_t, uint32_t>{6000, 4000})) << header;
  }
  EXPECT_EQ(read_raw_tiff_info(testing::text_bytes("XX*\0\x08\0\0\0")), RawTiffInfo{});
  EXPECT_EQ(read_raw_tiff_info(testing::text_bytes("II*")), RawTiffInfo{});
}

TEST(RawTiffWalk, DateIsWallClockUtcWhateverTheZone) {
  const char* old = getenv("TZ");
  std::string saved = old ? old : "";
  for (const char* zone : {"UTC", "Pacific/Kiritimati"}) {
    setenv("TZ", zone, 1);
    tzset();
    EXPECT_EQ(read_raw_tiff_info(camera_head(kII).finish()).taken, kJuly4) << zone;
  }
  old ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
  tzset();
}

TEST(RawTiffWalk, DateForms) {
  EXPECT_EQ(read_raw_tiff_info(camera_head(kII, "2021-07-04 18:30:00").finish()).taken, kJuly4);
  // 16 characters: too short to be a date.
  EXPECT_EQ(read_raw_tiff_info(camera_head(kII, "2021:07:04 18:30").finish()).taken, std::nullopt);
  EXPECT_EQ(read_raw_tiff_info(camera_head(kII, "2021:02:30 18:30:00").finish()).taken, std::nullopt);
}

TEST(RawTiffWalk, ChainBeforeSubDirectoriesAndFirstShortOrientationWins) {
  TiffBuilder t;
  // IFD0: no orientation of type SHORT (a LONG one is ignored); SubIFD with 8.
  t.add_long(0, 274, 3);
  int thumb = t.add_directory();  // next in chain: orientation 6, read before the SubIFD
  int sub_a = t.add_directory();
  int sub_b = t.add_directory();
  t.set_next(0, thumb);
  t.add_sub_ifds(0, {sub_a, sub_b});
  t.add_short(thumb, 274, 6);
  t.add_short(thumb, 256, 160);
  t.add_short(thumb, 257, 120);
  t.add_short(sub_a, 274, 8);
  t.add_long(sub_a, 256, 300);
  t.add_long(sub_a, 257, 200);
  // The same area as sub_a. Sub-directories wait on a last-in-first-out
  // stack, so sub_b is read before sub_a and, being earlier, stays.
  t.add_long(sub_b, 40962, 200);
  t.add_long(sub_b, 40963, 300);
  RawTiffInfo info = read_raw_tiff_info(t.finish());
  EXPECT_EQ(info.orientation, 6);
  EXPECT_EQ(info.dims, (std::pair<uint32_t, uint32_t>{200, 300}));
}

TEST(RawTiffWalk, LoopsAndLongChainsEnd) {
  TiffBuilder loop;
  loop.add_short(0, 256, 10);
  loop.add_short(0, 257, 10);
  loop.set_next_offset(0, loop.directory_offset(0));  // points back at itself
  loop.add_pointer(0, 34665, 0);
  EXPECT_EQ(read_raw_tiff_info(loop.finish()).dims, (std::pair<uint32_t, uint32_t>{10, 10}));

  // 40 chained directories of growing size: only the first 32 are read.
  TiffBuilder chain;
  for (int i = 1; i < 40; ++i) chain.add_directory();
  for (int i = 0; i < 40; ++i) {
    chain.add_long(i, 256, 100 + i);
    chain.add_long(i, 257, 100 + i);
    if (i + 1 < 40) chain.set_next(i, i + 1);
  }
  EXPECT_EQ(read_raw_tiff_info(chain.finish()).dims, (std::pair<uint32_t, uint32_t>{131, 131}));

  // Wild offsets and a truncated directory table end quietly.
  TiffBuilder wild;
  wild.add_long(0, 34665, 0xFFFFFFF0u);
  wild.add_raw(0, 330, 4, 1000, std::vector<uint8_t>(8, 0xFF));
  auto bytes = wild.finish();
  EXPECT_EQ(read_raw_tiff_info(bytes), RawTiffInfo{});
  bytes.resize(14);
  EXPECT_EQ(read_raw_tiff_info(bytes), RawTiffInfo{});
}

class RawRoute : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(RawRoute, LargestRenditionWinsAndIsTurnedByTheTiffOrientation) {
  auto thumb = testing::make_jpeg(dir.path(), 160, 120, "xc:blue");
  auto preview = testing::make_jpeg(dir.path(), 600, 400, "gradient:red-yellow");
  auto head = camera_head(kII).finish();
  auto raw = concat({head, thumb, preview, std::vector<uint8_t>(2048, 0)});
  EXPECT_EQ(find_embedded_jpegs(raw), head.size() + thumb.size());

  // Equal areas: the earlier of the two.
  auto twin = testing::make_jpeg(dir.path(), 600, 400, "xc:green");
  auto tie = concat({head, preview, twin});
  EXPECT_EQ(find_embedded_jpegs(tie), head.size());

  const std::string path = dir.write("shot.CR2", testing::bytes_text(raw));
  auto decoded = decode_for_edit(path);
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->image.width, 400u);  // 600 x 400 turned by orientation 8
  EXPECT_EQ(decoded->image.height, 600u);
  EXPECT_FALSE(decoded->icc_profile);
  // The gradient runs red (top) to yellow (bottom); turned by 270 degrees
  // its top row becomes the left column.
  auto rgb = to_rgb8(decoded->image);
  EXPECT_LT(rgb.pixels[1], 40);                       // top-left: red
  EXPECT_GT(rgb.pixels[(400 - 1) * 3 + 1], 215);      // top-right: yellow
}

TEST_F(RawRoute, CandidateMustLieAtLeast1024BytesBeforeTheEnd) {
  auto tiny = testing::make_jpeg(dir.path(), 8, 8);
  ASSERT_LT(tiny.size(), 1000u);
  for (size_t tail : {size_t{1023}, size_t{1024}}) {
    std::vector<uint8_t> raw(64, 0);
    const size_t start = raw.size();
    raw.insert(raw.end(), tiny.begin(), tiny.end());
    raw.resize(start + tail, 0);
    auto found = find_embedded_jpegs(raw);
    if (tail == 1023) {
      EXPECT_EQ(found, std::nullopt);
    } else {
      EXPECT_EQ(found, start);
    }
  }
}

TEST_F(RawRoute, TheSearchIsBoundedAndHearsAStop) {
  auto preview = testing::make_jpeg(dir.path(), 600, 400, "gradient:red-yellow");
  // Start markers whose segments chain through the rest of the file: each
  // candidate's header is read from a window, not from the whole file, and
  // only the first candidates are judged, so the rendition behind 64 of them
  // is not found, and one behind 63 is.
  const std::vector<uint8_t> marker = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x06, 0x00, 0x00};
  for (size_t markers : {kMaxRenditionCandidates - 1, kMaxRenditionCandidates}) {
    std::vector<uint8_t> raw;
    for (size_t i = 0; i < markers; ++i) raw.insert(raw.end(), marker.begin(), marker.end());
    // Farther than a header window, so that no marker's header reads as the rendition's.
    raw.resize(raw.size() + kRenditionHeaderWindow, 0);
    const size_t start = raw.size();
    raw.insert(raw.end(), preview.begin(), preview.end());
    raw.resize(raw.size() + 2048, 0);
    EXPECT_EQ(find_embedded_jpegs(raw), markers < kMaxRenditionCandidates ? std::optional<size_t>(start)
                                                                        : std::nullopt);
  }
  // A stop ends the search with no rendition.
  auto raw = concat({camera_head(kII).finish(), preview, std::vector<uint8_t>(2048, 0)});
  ASSERT_TRUE(find_embedded_jpegs(raw, [] { return false; }));
  EXPECT_EQ(find_embedded_jpegs(raw, [] { return true; }), std::nullopt);
}

TEST_F(RawRoute, ErrorsOfTheRoute) {
  auto head = camera_head(kII).finish();
  EXPECT_EQ(decode_for_edit(dir.write("none.nef", testing::bytes_text(head))).error(), "no embedded rendition");
  // The best candidate is the only one decoded: a forged 30000 x 30000 header
  // wins on area and then fails the decoding limit, though a good one exists.
  auto good = testing::make_jpeg(dir.path(), 64, 64);
  auto forged = testing::forge_jpeg_size(testing::make_jpeg(dir.path(), 16, 16), 30000, 30000);
  auto raw = concat({head, good, forged, std::vector<uint8_t>(1024, 0)});
  auto preview = decode_raw_preview(raw);
  EXPECT_EQ(preview.info.orientation, 8);
  ASSERT_FALSE(preview.image);
  EXPECT_EQ(preview.image.error(), "the image is too large to decode: it needs more than 512 MiB of memory");
  EXPECT_EQ(decode_for_edit(dir.path() + "/missing.arw").error(), "No such file or directory (os error 2)");
}

TEST_F(RawRoute, NonTiffContainerTakesOrientationAndDateFromTheRendition) {
  // A RAF-like file: its own header is not TIFF, so the walk finds nothing.
  TiffBuilder exif;
  exif.add_short(0, 274, 6);
  int sub = exif.add_directory();
  exif.add_pointer(0, 34665, sub);
  exif.add_ascii(sub, 36867, std::string("2021:07:04 18:30:00\0", 20));
  auto rendition = testing::with_exif_app1(testing::make_jpeg(dir.path(), 300, 200, "plasma:"), exif.finish());
  auto raw = concat({testing::text_bytes("FUJIFILMCCD-RAW 0201"), std::vector<uint8_t>(200, 0), rendition});
  auto preview = decode_raw_preview(raw);
  EXPECT_EQ(preview.info.orientation, 6);
  EXPECT_EQ(preview.info.taken, kJuly4);
  ASSERT_TRUE(preview.image);
  EXPECT_EQ(preview.image->width, 200u);
  EXPECT_EQ(preview.image->height, 300u);

  // A TIFF-based RAW keeps its own (absent) orientation: the rendition's is not consulted.
  TiffBuilder plain;
  plain.add_long(0, 256, 300);
  auto tiff_raw = concat({plain.finish(), rendition});
  auto own = decode_raw_preview(tiff_raw);
  EXPECT_EQ(own.info.orientation, std::nullopt);
  ASSERT_TRUE(own.image);
  EXPECT_EQ(own.image->width, 300u);
}

}  // namespace
}  // namespace vallix

/*
 * Checks how EXIF facts and file facts end up in a Photo. The tests build small TIFF blocks with
 * TiffBuilder, and either parse them directly or wrap them in a JPEG that jpeg_with writes to a
 * temporary folder for probe_file or exif_taken to read. Dates and modification times are checked
 * under two time zones, because the results must not depend on TZ. The last test covers the values
 * that come from the caller's analysis or from the file system instead of EXIF.
 */
#include "decoding/exif_facts.h"
#include "scan/metadata_probe.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include "support/image_file_fixtures.h"
#include "decoding/exif_reader.h"
#include "support/temp_dir.h"

namespace vallix {
namespace {

using testing::TempDir;
using testing::TiffBuilder;

// 2021-07-04 18:30:00 read as UTC: day 18812 since 1970 plus 66600 seconds.
constexpr int64_t kJuly4 = 1625423400;

using Rationals = std::vector<std::pair<uint32_t, uint32_t>>;

// An empty reference or a missing list makes gps_block leave that tag out, so a case can describe
// an incomplete position.
struct Gps {
  std::optional<Rationals> lat;
  std::string lat_ref;
  std::optional<Rationals> lon;
  std::string lon_ref;
};

// Tag 34853 in the first directory points to the GPS directory, where tags 1 to 4 hold the
// latitude letter, latitude, longitude letter and longitude.
std::vector<uint8_t> gps_block(const Gps& g) {
  TiffBuilder t;
  int gps = t.add_directory();
  t.add_pointer(0, 34853, gps);
  // The NUL is added as a one-character string because appending the literal "\0" would add
  // nothing.
  if (!g.lat_ref.empty()) t.add_ascii(gps, 1, g.lat_ref + std::string(1, '\0'));
  if (g.lat) t.add_rationals(gps, 2, *g.lat);
  if (!g.lon_ref.empty()) t.add_ascii(gps, 3, g.lon_ref + std::string(1, '\0'));
  if (g.lon) t.add_rationals(gps, 4, *g.lon);
  return t.finish();
}

// Runs f with TZ set to each zone in turn, then restores it.
template <class F>
void in_zones(F f) {
  const char* old = getenv("TZ");
  // The value is copied because setenv may invalidate the pointer from getenv. Afterwards old
  // serves just to tell whether TZ was set.
  const std::string saved = old ? old : "";
  // Kiritimati is 14 hours ahead of UTC, so a date wrongly read as local time would be off by
  // 50400 seconds.
  for (const char* zone : {"UTC", "Pacific/Kiritimati"}) {
    setenv("TZ", zone, 1);
    tzset();
    f(zone);
  }
  old ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
  tzset();
}

class MetadataProbe : public ::testing::Test {
 protected:
  // The picture is made on the first call and reused by later cases of the same test. A repeated
  // name reuses the same path, so a case must read its file before the next one is written.
  std::string jpeg_with(const std::string& name, const std::vector<uint8_t>& block) {
    if (plain_.empty()) plain_ = testing::make_jpeg(dir.path(), 40, 30);
    return dir.write(name, testing::bytes_text(testing::with_exif_app1(plain_, block)));
  }
  TempDir dir;
  std::vector<uint8_t> plain_;
};

// Degrees, minutes and seconds add up as 48 + 51/60 + 29.64/3600 = 48.858233..., and a capital S
// or W makes the value negative.
TEST_F(MetadataProbe, GpsPosition) {
  const Rationals paris_lat = {{48, 1}, {51, 1}, {2964, 100}}, paris_lon = {{2, 1}, {21, 1}, {756, 100}};
  const Rationals zero = {{0, 1}, {0, 1}, {0, 1}}, ten = {{10, 1}, {0, 1}, {0, 1}};
  // A position is kept whole or dropped whole: latitude 91 also discards the good longitude. Zero
  // for both counts as no position, while zero latitude with longitude 10 is a real place on the
  // equator.
  struct Case {
    const char* what;
    Gps gps;
    std::optional<double> lat, lon;
  } cases[] = {
      {"north east", {paris_lat, "N", paris_lon, "E"}, 48.85823333333334, 2.3521},
      {"south west", {paris_lat, "S", paris_lon, "W"}, -48.85823333333334, -2.3521},
      {"no references", {paris_lat, "", paris_lon, ""}, 48.85823333333334, 2.3521},
      {"lower-case letters stay positive", {paris_lat, "s", paris_lon, "w"}, 48.85823333333334, 2.3521},
      {"longitude missing", {paris_lat, "N", std::nullopt, ""}, std::nullopt, std::nullopt},
      {"both zero", {zero, "N", zero, "E"}, std::nullopt, std::nullopt},
      {"latitude zero", {zero, "N", ten, "E"}, 0.0, 10.0},
      {"latitude 91", {Rationals{{91, 1}, {0, 1}, {0, 1}}, "N", ten, "E"}, std::nullopt, std::nullopt},
      {"zero denominator", {Rationals{{48, 0}, {51, 1}, {0, 1}}, "N", ten, "E"}, std::nullopt, std::nullopt},
      {"two values only", {Rationals{{48, 1}, {51, 1}}, "N", ten, "E"}, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::string path = jpeg_with("gps.jpg", gps_block(c.gps));
    Photo photo = probe_file(path, {}, path);
    EXPECT_EQ(photo.lat, c.lat) << c.what;
    EXPECT_EQ(photo.lon, c.lon) << c.what;
  }
}

TEST_F(MetadataProbe, CameraModel) {
  // Lengths are given explicitly because a literal would otherwise stop at its first NUL. Padding
  // spaces and leading NULs go, bytes outside ASCII become \x escapes and a backslash is doubled.
  struct Case {
    std::string bytes;
    std::optional<std::string> device;
  } cases[] = {
      {std::string("Canon EOS R5   \0", 16), "Canon EOS R5"},
      {std::string("     \0", 6), std::nullopt},
      {std::string("\0", 1), std::nullopt},
      // A fixed-length field padded with NULs: only the first string counts.
      {std::string("NIKON D850\0\0\0\0\0\0", 16), "NIKON D850"},
      {std::string("\0\0X-T4\0", 7), "X-T4"},
      {std::string("Caf\xC3\xA9\0", 6), "Caf\\xc3\\xa9"},
      {std::string("a\\b\0", 4), "a\\\\b"},
  };
  for (const auto& c : cases) {
    TiffBuilder t;
    t.add_ascii(0, 272, c.bytes);
    auto exif = parse_exif_block(t.finish());
    ASSERT_TRUE(exif);
    EXPECT_EQ(exif_camera_model(*exif), c.device) << c.bytes;
  }
  TiffBuilder shorts;
  // Type 3 is a 16-bit number and the count is 2, so the little-endian bytes read as 1 and 2. A
  // model tag that isn't text is shown as a list.
  shorts.add_raw(0, 272, 3, 2, {1, 0, 2, 0});
  EXPECT_EQ(exif_camera_model(*parse_exif_block(shorts.finish())), "1, 2");

  TiffBuilder camera;
  camera.add_ascii(0, 272, std::string("  PENTAX K-1  \0", 15));
  const std::string path = jpeg_with("camera.jpg", camera.finish());
  EXPECT_EQ(probe_file(path, {}, path).device, "PENTAX K-1");
}

TEST_F(MetadataProbe, DateTaken) {
  // Tag 34665 points to the Exif directory, and 36867 in it is the original date.
  auto with_date = [&](const std::string& text) {
    TiffBuilder t;
    int exif = t.add_directory();
    t.add_pointer(0, 34665, exif);
    t.add_ascii(exif, 36867, text);
    return jpeg_with("date.jpg", t.finish());
  };
  constexpr int64_t kFallback = 12345;
  // The closing NUL and a fraction of a second are optional, but the calendar must be right: 29
  // February passes in 2020 and fails in 2021. The 1969 case gives -1, one second before 1970, so
  // -1 is a valid time and not a failure mark.
  struct Case {
    std::string text;
    int64_t expected;
  } cases[] = {
      {std::string("2021:07:04 18:30:00\0", 20), kJuly4},
      {"2021:07:04 18:30:00", kJuly4},
      {std::string("2021:07:04 18:30:00.25\0", 23), kJuly4},
      {std::string("2021-07-04 18:30:00\0", 20), kFallback},  // dashes
      {std::string("    :  :     :  :  \0", 20), kFallback},   // the EXIF form of an unknown date
      {std::string("2021:02:29 10:00:00\0", 20), kFallback},
      {std::string("2020:02:29 10:00:00\0", 20), 1582970400},
      {std::string("2021:07:04 24:00:00\0", 20), kFallback},
      {std::string("2021:07:04 18:30\0", 17), kFallback},
      {std::string("1969:12:31 23:59:59\0", 20), -1},
  };
  in_zones([&](const char* zone) {
    for (const auto& c : cases) {
      EXPECT_EQ(exif_taken(with_date(c.text), kFallback), c.expected) << c.text << " " << zone;
    }
  });
  EXPECT_EQ(exif_taken(dir.path() + "/missing.jpg", kFallback), kFallback);
}

TEST_F(MetadataProbe, RecordFields) {
  const std::string jpeg = dir.write("IMG_1.JPG", testing::bytes_text(testing::make_jpeg(dir.path(), 40, 30)));
  // A fixed modification time gives the record a known value to fall back on.
  timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, jpeg.c_str(), times, 0), 0);

  in_zones([&](const char* zone) {
    Photo photo = probe_file(jpeg, {}, "preview text");
    EXPECT_EQ(photo.path, jpeg);
    EXPECT_EQ(photo.name, "IMG_1.JPG");
    EXPECT_EQ(photo.size, testing::read_file(jpeg).size());
    EXPECT_EQ(photo.width, 40u);
    EXPECT_EQ(photo.height, 30u);
    EXPECT_EQ(photo.taken, 1600000000) << zone;  // no EXIF: the modification time
    EXPECT_EQ(photo.preview, "preview text");
    EXPECT_EQ(photo.format, "JPG");
    EXPECT_EQ(photo.kind, std::nullopt);
    EXPECT_FALSE(photo.lat || photo.lon || photo.device || photo.thumb || photo.blur || photo.colour);
  });

  // Values found by the analysis fill the record, and raw_taken wins over the file's modification
  // time. The raw file holds plain text, so its size can't have come from decoding.
  AnalysisResult analysis;
  analysis.dims = std::pair<uint32_t, uint32_t>{3000, 4000};
  analysis.raw_taken = 42;
  analysis.blur = 7.5;
  analysis.colour = Colour{120.0f, 0.5f};
  analysis.measurements.faces = 2;
  const std::string raw = dir.write("a.cr2", "not really a raw file");
  Photo photo = probe_file(raw, analysis, raw);
  EXPECT_EQ(photo.width, 3000u);
  EXPECT_EQ(photo.height, 4000u);
  EXPECT_EQ(photo.taken, 42);
  EXPECT_EQ(photo.blur, 7.5);
  EXPECT_EQ(photo.colour, (Colour{120.0f, 0.5f}));
  EXPECT_EQ(photo.measurements.faces, 2);
  EXPECT_EQ(photo.format, "CR2");
  EXPECT_EQ(photo.kind, "CR2");

  Photo bare = probe_file(dir.write("noext", "x"), {}, "");
  EXPECT_EQ(bare.format, "");
  EXPECT_EQ(bare.width, 0u);

  // A file that is gone still gives a record: the name comes from the path, while size and time
  // stay zero.
  Photo missing = probe_file(dir.path() + "/gone.jpg", {}, "");
  EXPECT_EQ(missing.size, 0u);
  EXPECT_EQ(missing.taken, 0);
  EXPECT_EQ(missing.name, "gone.jpg");
  EXPECT_EQ(probe_file("/", {}, "").name, "");
}

}  // namespace
}  // namespace vallix

// Header dimensions of every format the probe knows, read through probe_file
// (the record's width and height when the analysis has none) under two time
// zones far apart, since the same call also fills the record's date.
#include "decoding/image_size_probe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include "support/image_file_fixtures.h"
#include "scan/metadata_probe.h"
#include "support/temp_dir.h"

namespace vallix {
namespace {

using testing::quote;
using testing::run;

class ImageSizeProbe : public ::testing::Test {
 protected:
  // The files are made once for the suite because each needs outside programs; the tests share
  // them through dir_.
  static void SetUpTestSuite() {
    dir_ = new testing::TempDir();
    auto& d = *dir_;
    auto convert = [&](const std::string& args, const std::string& name) {
      ASSERT_TRUE(run("convert " + args + " " + quote(d / name))) << name;
    };
    convert("-size 64x48 plasma:", "photo.jpg");
    // At 16 x 12 the thumbnail cannot be mistaken for the 64 x 48 photo.
    convert("-size 16x12 xc:blue", "thumb.jpg");
    // An EXIF thumbnail inside APP1: the probe must report the photo, not it.
    ASSERT_TRUE(run("exiftool -q -q -overwrite_original " + quote("-ThumbnailImage<=" + d / "thumb.jpg") + " " +
                    quote(d / "photo.jpg")));
    convert("-size 33x17 xc:red", "a.png");
    // A 10 x 10 frame on a 30 x 20 canvas: the expected size is the canvas.
    convert("-size 10x10 xc:red -repage 30x20+5+5", "screen.gif");
    convert("-size 21x13 xc:red", "a.tif");
    convert("-size 21x13 xc:red -endian MSB", "be.tif");
    ASSERT_TRUE(run("convert -size 40x30 plasma: PNG24:" + quote(d / "src.png")));
    ASSERT_TRUE(run("cwebp -quiet " + quote(d / "src.png") + " -o " + quote(d / "lossy.webp")));
    ASSERT_TRUE(run("cwebp -quiet -lossless " + quote(d / "src.png") + " -o " + quote(d / "lossless.webp")));
    // Orientation 6 is written here, yet 40 x 30 is expected below, so the probe reports the
    // stored size without turning it.
    ASSERT_TRUE(run("cwebp -quiet -metadata icc " + quote(d / "src.png") + " -o " + quote(d / "extended.webp") +
                    " && exiftool -q -q -overwrite_original -Orientation#=6 " + quote(d / "extended.webp")));
    ASSERT_TRUE(run("heif-enc -q 50 " + quote(d / "src.png") + " -o " + quote(d / "a.heic") + " >/dev/null"));
    // BMP with a negative (top-down) height: 7 x -5, 24-bit.
    std::string bmp(54, '\0');
    // The pixel data starts at 54, which is the 14-byte file header plus the 40-byte info header
    // whose size stands at offset 14; the width is at 18.
    bmp[0] = 'B', bmp[1] = 'M', bmp[10] = 54, bmp[14] = 40, bmp[18] = 7;
    const int32_t height = -5;
    // Writes the height low byte first: -5 is 0xFFFFFFFB, stored as FB FF FF FF. The probe must
    // answer 5.
    for (int i = 0; i < 4; ++i) bmp[22 + i] = char(uint32_t(height) >> (8 * i));
    bmp[26] = 1, bmp[28] = 24;
    // A row of 7 pixels takes 21 bytes and is padded to a multiple of four, 24, for each of the 5
    // rows.
    bmp += std::string(5 * 24, '\0');
    d.write("topdown.bmp", bmp);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static testing::TempDir* dir_;
};

testing::TempDir* ImageSizeProbe::dir_ = nullptr;

TEST_F(ImageSizeProbe, EveryFormatUnderTwoTimeZones) {
  // Sanity of the fixture: the extended WebP really is extended.
  ASSERT_NE(testing::read_file(*dir_ / "extended.webp").find("VP8X"), std::string::npos);
  struct Case {
    const char* name;
    uint32_t w, h;
  } cases[] = {
      {"photo.jpg", 64, 48}, {"a.png", 33, 17},      {"screen.gif", 30, 20},   {"topdown.bmp", 7, 5},
      {"a.tif", 21, 13},     {"be.tif", 21, 13},     {"lossy.webp", 40, 30},   {"lossless.webp", 40, 30},
      {"extended.webp", 40, 30}, {"a.heic", 40, 30},
  };
  const char* old = getenv("TZ");
  // Copied because the setenv calls below may invalidate the pointer from getenv.
  const std::string saved = old ? old : "";
  for (const char* zone : {"UTC", "Pacific/Kiritimati"}) {
    setenv("TZ", zone, 1);
    // Makes the C library take up the new TZ before any time is converted.
    tzset();
    for (const auto& c : cases) {
      const std::string path = *dir_ / c.name;
      // Sets access and modification time alike. The fixtures are given no capture date, so taken
      // must equal this modification time in both zones; a detour through local time would shift
      // it by 14 hours in Kiritimati.
      timespec times[2] = {{1500000000, 0}, {1500000000, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
      Photo photo = probe_file(path, {}, path);
      EXPECT_EQ(photo.width, c.w) << c.name << " " << zone;
      EXPECT_EQ(photo.height, c.h) << c.name << " " << zone;
      EXPECT_EQ(photo.taken, 1500000000) << c.name << " " << zone;
    }
  }
  // A TZ that was not set is removed again and not left empty, since the two can mean different
  // zones.
  old ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
  tzset();
}

TEST_F(ImageSizeProbe, UnknownOrTruncatedGivesNothing) {
  EXPECT_FALSE(probe_image_size(dir_->write("text.jpg", "hello")));
  EXPECT_FALSE(probe_image_size(dir_->write("short.png", "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR")));
  // Start of image followed directly by start of scan: no frame header comes first, so no size is
  // known. The explicit length 6 keeps the zero byte inside the string.
  EXPECT_FALSE(probe_image_size(dir_->write("sos.jpg", std::string("\xFF\xD8\xFF\xDA\0\x02", 6))));
  EXPECT_FALSE(probe_image_size(*dir_ / "missing.png"));
  // An unreadable header still yields a Photo, with both dimensions zero.
  Photo photo = probe_file(*dir_ / "text.jpg", {}, "");
  EXPECT_EQ(photo.width, 0u);
  EXPECT_EQ(photo.height, 0u);
}

}  // namespace
}  // namespace vallix

// save_filtered: frames, formats, the kept EXIF facts and where copies go.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/json/json_writer.h"
#include "decoding/decode_image.h"
#include "filters/save_filtered.h"
#include "image_files.h"
#include "support/env_override.h"
#include "support/forked_child.h"
#include "support/temp_dir.h"
#include "support/test_app.h"
#include "test_pictures.h"

namespace vallix {
namespace {

using namespace vallix::testing;

// Stands in for the copy naming rule: "<folder>/<label>.<extension>", and
// remembers what it was asked.
std::string last_extension;
// The folder is cut from the photo's path up to its last slash. Without a slash, rfind gives npos,
// adding 1 wraps to 0, and the copy gets a bare relative name.
Expected<std::string> fake_next_to(const std::string& photo, std::string_view label, std::string_view extension,
                                   std::span<const uint8_t> bytes) {
  last_extension = extension;
  const std::string path = photo.substr(0, photo.rfind('/') + 1) + std::string(label) + "." + std::string(extension);
  FILE* f = fopen(path.c_str(), "wb");
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
  return path;
}

// The member order matters: the environment value is built from dir, and the variable has to be
// set before the app is constructed. Destruction runs the other way, so the app goes first and the
// folder last.
struct Saving {
  TempDir dir;
  EnvOverride env{"XDG_DATA_HOME", dir / "data"};
  TestApp app;

  Expected<std::string> save(SaveRequest request) { return save_filtered_worker(app.app, request, fake_next_to); }
};

// A JPEG with orientation 6 and, besides the eight kept fields, fields that
// must not survive; little-endian, so every value changes byte order.
std::string tagged_photo(const TempDir& dir, const std::string& name, bool gps_only = false) {
  const std::string path = make_image(dir / name, "plasma:", "-seed 2 -size 80x60");
  const std::string tags = gps_only ? "-GPSLatitude=48.137 -GPSLatitudeRef=N -GPSLongitude=11.575 -GPSLongitudeRef=E"
                                    : "-Make=Camco -Model='Camco One' -DateTimeOriginal='2024:05:06 07:08:09' "
                                      "-OffsetTimeOriginal=+02:00 -GPSLatitude=48.137 -GPSLatitudeRef=N "
                                      "-GPSLongitude=11.575 -GPSLongitudeRef=E -ExposureTime=0.01 -Software=Editor "
                                      "-ImageDescription=secret -Orientation#=6";
  // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT. A failed
  // exiftool run is reported and the path still comes back.
  EXPECT_TRUE(run("exiftool -overwrite_original -ExifByteOrder=II " + tags + " '" + path + "'"));
  return path;
}

// "Group:Tag" names of every field exiftool finds in the EXIF of a file.
std::string exif_fields(const std::string& path) {
  // Duplicates are kept by -a and the sort removes any dependence on file order. Squeezing the
  // padding leaves one space before the cut-off colon, hence the " ;" in the expected strings.
  return output_of("exiftool -s -G1 -a -EXIF:all '" + path + "' | cut -d: -f1 | tr -s ' ' | sort | tr '\\n' ';'");
}

TEST(SaveFiltered, PixelBoxOfAFrame) {
  // An empty box means the frame must be refused. Frames are fractions of the picture: -0.5 with
  // width 2 is clipped to the full 100 pixels, and on 1001 pixels the edges 250.25 and 750.75
  // round to 250 and 751, which are 501 apart. A width of 0.0001 of 1000 is a tenth of a pixel and
  // rounds away.
  struct Case {
    Frame frame;
    uint32_t width;
    std::optional<filters::PixelBox> box;
  };
  const Case cases[] = {
      {{-0.5, 0, 2, 1}, 100, filters::PixelBox{0, 0, 100, 100}},
      {{0.25, 0, 0.5, 1}, 1001, filters::PixelBox{250, 0, 501, 100}},
      {{0.5, 0, 0.0001, 1}, 1000, std::nullopt},
      {{0, 0, 0, 1}, 100, std::nullopt},
      {{0.5, 0, -0.2, 1}, 100, std::nullopt},
      {{1.5, 0, 1, 1}, 100, std::nullopt},
      {{0, 0.2, 1, 0}, 100, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto box = filters::pixel_box(c.frame, c.width, 100);
    if (c.box) {
      ASSERT_TRUE(box) << c.frame.x;
      EXPECT_EQ(*box, *c.box);
    } else {
      EXPECT_EQ(box.error(), "empty frame") << c.frame.x << " " << c.frame.w;
    }
  }
}

TEST(SaveFiltered, JpegCopyKeepsExactlyTheEightFieldsUpright) {
  Saving s;
  const std::string photo = tagged_photo(s.dir, "IMG_1.jpg");
  // A frame over the whole picture still counts as an edit, while neither filter nor frame is
  // refused as "nothing to save". With no destination, the path comes from fake_next_to.
  const auto copy = s.save({photo, photo, std::nullopt, Frame{0, 0, 1, 1}, "crop", std::nullopt});
  ASSERT_TRUE(copy) << copy.error();
  EXPECT_EQ(*copy, s.dir / "crop.jpg");
  EXPECT_EQ(last_extension, "jpg");
  EXPECT_EQ(identify(*copy), "60x80 92");  // upright: orientation 6 turned
  // Orientation must be gone along with Software, ExposureTime and the description: the pixels are
  // already turned, so a kept value of 6 would make viewers turn them again.
  EXPECT_EQ(exif_fields(*copy),
            "[ExifIFD] DateTimeOriginal ;[ExifIFD] OffsetTimeOriginal ;[GPS] GPSLatitude ;[GPS] GPSLatitudeRef ;"
            "[GPS] GPSLongitude ;[GPS] GPSLongitudeRef ;[IFD0] Make ;[IFD0] Model ;");
  // The source was tagged little-endian and the copy is big-endian, so the values were rewritten,
  // not copied as a block. The latitude 48.137 reads as 48 degrees, 0.137 x 60 = 8.22 minutes, and
  // 0.22 x 60 = 13.2 seconds.
  EXPECT_EQ(output_of("exiftool -s3 -ExifByteOrder -Make -Model -GPSLatitude -OffsetTimeOriginal '" + *copy + "'"),
            "Big-endian (Motorola, MM)\nCamco\nCamco One\n48 deg 8' 13.20\" N\n+02:00\n");
  // 0xE0 is APP0, the JFIF header, and 0xE1 is APP1, which carries the EXIF.
  EXPECT_EQ(jpeg_markers(*copy).front(), 0xE0);
  EXPECT_EQ(jpeg_markers(*copy)[1], 0xE1);
}

TEST(SaveFiltered, SegmentsInTheOrderApp0App1App2) {
  Saving s;
  const std::string photo = tagged_photo(s.dir, "IMG_4.jpg");
  const auto profile = icc_profile(u"sRGB test profile");
  s.dir.write("profile.icc", std::string(profile.begin(), profile.end()));
  // The slash operator binds tighter than plus, so the profile path is joined before the command
  // text is put together.
  ASSERT_TRUE(run("exiftool -overwrite_original '-ICC_Profile<=" + s.dir / "profile.icc" + "' '" + photo + "'"));
  // Filter, frame and destination are all given here, so the profile has to survive a full render
  // as well as a plain copy.
  const auto copy = s.save({photo, photo, std::string("vivid"), Frame{0.1, 0.1, 0.5, 0.5}, "v", s.dir / "v.jpg"});
  ASSERT_TRUE(copy) << copy.error();
  const std::vector<int> markers = jpeg_markers(*copy);
  ASSERT_GE(markers.size(), 3u);
  // 0xE2 is APP2, where JPEG keeps an ICC profile. Just the first three markers are compared, as
  // the image tables follow them.
  EXPECT_EQ((std::vector<int>(markers.begin(), markers.begin() + 3)), (std::vector<int>{0xE0, 0xE1, 0xE2}));
  EXPECT_EQ(output_of("exiftool -s3 -ProfileDescription '" + *copy + "'"), "sRGB test profile\n");
}

TEST(SaveFiltered, ExifSourcesAndGpsOnly) {
  Saving s;
  // The facts come from `path` (here a TIFF, as many RAW files are), the pixels from `file`.
  const std::string raw = make_image(s.dir / "IMG_2.tif", "plasma:", "-seed 9 -size 40x30");
  ASSERT_TRUE(run("exiftool -overwrite_original -Make=RawMaker '" + raw + "'"));
  const std::string developed = make_image(s.dir / "IMG_2.jpg", "plasma:", "-seed 9 -size 40x30");
  // The two pictures differ in their tags: Make was written to the TIFF alone, so finding RawMaker
  // in the copy proves which file the EXIF was read from.
  const auto copy = s.save({raw, developed, std::string("warm"), std::nullopt, "warm", s.dir / "out.jpeg"});
  ASSERT_TRUE(copy) << copy.error();
  EXPECT_EQ(output_of("exiftool -s3 -Make '" + *copy + "'"), "RawMaker\n");

  const std::string located = tagged_photo(s.dir, "IMG_3.jpg", true);
  // The destination has no extension, which falls back to JPEG. The source has nothing for IFD0 or
  // the Exif IFD, so the copy must not gain empty or default fields there.
  const auto gps = s.save({located, located, std::string("bw"), std::nullopt, "bw", s.dir / "gps"});
  ASSERT_TRUE(gps) << gps.error();
  EXPECT_EQ(identify(*gps, "%m"), "JPEG");
  EXPECT_EQ(exif_fields(*gps), "[GPS] GPSLatitude ;[GPS] GPSLatitudeRef ;[GPS] GPSLongitude ;[GPS] GPSLongitudeRef ;");
  EXPECT_EQ(output_of("exiftool -s3 -IFD0:all '" + *gps + "'"), "");  // just the GPS pointer

  // Without EXIF anywhere the JPEG has none: APP0, then the tables.
  const std::string plain = make_image(s.dir / "plain.png", "plasma:", "-seed 1 -size 20x20");
  const auto bare = s.save({plain, plain, std::string("cool"), std::nullopt, "x", s.dir / "bare.jpg"});
  ASSERT_TRUE(bare);
  // 0xDB starts a quantisation table. Finding it right after APP0 shows that no empty APP1 was
  // written.
  EXPECT_EQ(jpeg_markers(*bare)[1], 0xDB);
}

TEST(SaveFiltered, FormatsAndAlpha) {
  Saving s;
  // An alpha of 0.5 is 127.5 of 255 and is stored as 128, the value checked after decoding.
  const std::string rgba = make_image(s.dir / "clear.png", "xc:'rgba(10,200,30,0.5)'", "-size 16x12");
  const auto png = s.save({rgba, rgba, std::string("bw"), std::nullopt, "bw", std::nullopt});
  ASSERT_TRUE(png) << png.error();
  EXPECT_EQ(last_extension, "png");
  auto decoded = decode_image_by_content(*png);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->image.layout, PixelLayout::Rgba8);
  EXPECT_EQ(decoded->image.u8()[3], 128);  // alpha untouched by the filter
  // Equal red and green show that the bw filter really ran on a picture with alpha.
  EXPECT_EQ(decoded->image.u8()[0], decoded->image.u8()[1]);

  // JPEG has no alpha channel, so the same source has to be reduced to three colour channels for
  // this destination.
  const auto jpeg = s.save({rgba, rgba, std::string("bw"), std::nullopt, "bw", s.dir / "clear.jpg"});
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(identify(*jpeg, "%m %[channels]"), "JPEG srgb");
  // The extension is matched without regard to case, and half of 16x12 is 8x6.
  const auto upper = s.save({rgba, rgba, std::nullopt, Frame{0, 0, 0.5, 0.5}, "half", s.dir / "half.PNG"});
  ASSERT_TRUE(upper);
  EXPECT_EQ(identify(*upper, "%m %wx%h"), "PNG 8x6");
  // The closing shell quote travels as the last character of the joined path, which is why it sits
  // inside the file name literal.
  ASSERT_TRUE(run("cp '" + rgba + "' '" + s.dir / "moving.apng'"));
  ASSERT_TRUE(s.save({rgba, s.dir / "moving.apng", std::string("film"), std::nullopt, "film", std::nullopt}));
  EXPECT_EQ(last_extension, "png");
  // Any extension here other than png gives a JPEG, even .tif: the destination's name is kept
  // while the content is JPEG.
  for (const char* dest : {"a.tif", "noext", "b.jpeg"}) {
    const auto out = s.save({rgba, rgba, std::string("film"), std::nullopt, "f", s.dir / dest});
    ASSERT_TRUE(out);
    EXPECT_EQ(identify(*out, "%m"), "JPEG") << dest;
  }
}

TEST(SaveFiltered, RefusalsInOrder) {
  Saving s;
  const std::string photo = make_image(s.dir / "p.jpg", "plasma:", "-size 20x20");
  EXPECT_EQ(s.save({photo, photo, std::nullopt, std::nullopt, "x", std::nullopt}).error(), "nothing to save");
  // Each request carries several faults at once, so the message shows which check runs first: the
  // filter name, then reading the file, then the frame. Reordering those steps changes what the
  // user is told.
  EXPECT_EQ(s.save({photo, "/none.jpg", std::string("nope"), Frame{0, 0, 0, 0}, "x", std::nullopt}).error(),
            "unknown filter");
  EXPECT_EQ(s.save({photo, "/none.jpg", std::nullopt, Frame{0, 0, 0, 0}, "x", std::nullopt}).error(),
            "No such file or directory (os error 2)");
  EXPECT_EQ(s.save({photo, photo, std::nullopt, Frame{0, 0, 0, 1}, "x", std::nullopt}).error(), "empty frame");
  // Here the source is fine and the missing folder is on the writing side, so the same system
  // message comes from the save.
  EXPECT_EQ(s.save({photo, photo, std::string("bw"), std::nullopt, "x", s.dir / "no/dir/x.jpg"}).error(),
            "No such file or directory (os error 2)");
  // A frame of three numbers is turned down while the arguments are parsed, before the file "a" is
  // looked at.
  EXPECT_EQ(
      s.app.call("save_filtered", R"({"path":"a","file":"a","frame":[0,0,1],"label":"x"})").json,
      error_json("invalid args `frame` for command `save_filtered`: invalid length 3, expected an array of length 4"));
}

// A destination that is there already is replaced whole: a write that fails
// part-way, as on a full disk, leaves the old file and no temporary file;
// a replaced file keeps its permission bits.
TEST(SaveFiltered, AReplacedDestinationIsNeverLeftHalfWritten) {
  // A bare TempDir instead of Saving, because the directory entries are counted below and must be
  // just the photo and its copy.
  TempDir dir;
  const std::string photo = make_image(dir / "p.jpg", "plasma:", "-seed 3 -size 200x150");
  const std::string old(3000, 'o');
  const std::string dest = dir.write("copy.jpg", old);
  ASSERT_EQ(chmod(dest.c_str(), 0600), 0);
  const SaveRequest request{photo, photo, std::nullopt, Frame{0, 0, 1, 1}, "x", dest};
  // Returns plain text for success and failure alike, so the same function can run under the size
  // limit and directly.
  auto save = [&] {
    auto saved = filters::render_and_save(request, nullptr, fake_next_to);
    return saved ? std::string("saved") : saved.error();
  };
  std::string why;
  // The limit of 1024 bytes is smaller than the encoded picture, so the write breaks off part-way.
  // It must not outlast this call, since the same save has to succeed below.
  const auto error = run_with_file_size_limit(1024, save, &why);
  ASSERT_TRUE(error) << why;
  EXPECT_EQ(*error, "File too large (os error 27)");
  EXPECT_TRUE(read_file(dest) == old) << "the old file was changed";
  // The two entries are p.jpg and copy.jpg; a forgotten temporary file would make three.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);

  EXPECT_EQ(save(), "saved");
  EXPECT_EQ(identify(dest, "%m %wx%h"), "JPEG 200x150");
  struct stat st {};
  ASSERT_EQ(stat(dest.c_str(), &st), 0);
  // The mask drops the file type bits. A newly created file would normally get wider permissions
  // than 0600, so the bits must be carried over from the old one.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Through the command, with the copy naming rule: beside the photo, numbered,
// and "no free file name" once every name is taken.
TEST(SaveFiltered, CopiesBesideThePhotoFollowTheNamingRule) {
  Saving s;
  // Writing a file here brings the folder into being before make_image needs it.
  s.dir.write("shots/.keep", "");
  const std::string photo = make_image(s.dir / "shots/p.jpg", "plasma:", "-size 30x20");
  // The slash in the label B/W cannot stand in a file name, so it becomes a space: "p (B W).jpg".
  const std::string args = R"({"path":)" + json_string(photo) + R"(,"file":)" + json_string(photo) +
                           R"(,"filter":"bw","frame":null,"label":"B/W"})";
  EXPECT_EQ(s.app.call("save_filtered", args).json, json_string(s.dir / "shots/p (B W).jpg"));
  EXPECT_EQ(s.app.call("save_filtered", args).json, json_string(s.dir / "shots/p (B W) 2.jpg"));
  // The two calls above took the plain name and number 2. Empty files for 3 to 999 use up the
  // rest, so numbering ends at 999 and existing files are not overwritten.
  for (int n = 3; n <= 999; ++n) s.dir.write("shots/p (B W) " + std::to_string(n) + ".jpg", "");
  EXPECT_EQ(s.app.call("save_filtered", args).json, error_json("no free file name"));
}

}  // namespace
}  // namespace vallix

// filter_preview: sizes, qualities, cache names, reuse and concurrency.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <thread>
#include <tuple>

#include <zlib.h>

#include "core/json/json_writer.h"
#include "core/preview_files.h"
#include "core/sha256.h"
#include "decoding/encode_jpeg.h"
#include "decoding/encode_png.h"
#include "filters/filtered_preview.h"
#include "filters/lut_cache.h"
#include "filters/presets.h"
#include "image_files.h"
#include "support/env_override.h"
#include "support/temp_dir.h"
#include "support/test_app.h"
#include "test_pictures.h"

namespace vallix {
namespace {

using namespace vallix::testing;

// Members are built top to bottom and destroyed in reverse. dir has to come first because both
// overrides take paths inside it, and app comes last so that it starts and ends while the
// overrides are in force.
struct Home {
  TempDir dir;
  EnvOverride cache{"XDG_CACHE_HOME", dir / "cache"};
  EnvOverride data{"XDG_DATA_HOME", dir / "data"};
  TestApp app;
  std::string previews() const { return dir / "cache/com.vallix.app/previews"; }

  // The request is put together by hand, so both strings go through json_string, which adds the
  // quotes; max goes in as a bare number.
  Reply preview(const std::string& file, const std::string& filter, uint32_t max) {
    return app.call("filter_preview", "{\"file\":" + json_string(file) + ",\"filter\":" + json_string(filter) +
                                          ",\"max\":" + std::to_string(max) + "}");
  }
  // A successful reply is one JSON string, and the path is what remains once the outer quotes are
  // cut off. Escapes are not decoded, so this suits paths that JSON writes unchanged. A failed
  // reply is recorded as a test failure, but the call still returns, so the caller goes on with a
  // wrong path.
  std::string preview_file(const std::string& file, const std::string& filter, uint32_t max) {
    const Reply r = preview(file, filter, max);
    EXPECT_TRUE(r.ok) << r.json;
    return r.json.size() > 2 ? r.json.substr(1, r.json.size() - 2) : "";
  }
};

// Takes in every entry, so a leftover temporary file would show up too. The directory order is
// unspecified: compare the whole list only when one entry is expected.
std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
  return names;
}

TEST(FilterPreview, SizesQualitiesAndName) {
  Home home;
  const std::string photo = make_image(home.dir / "photo.png", "plasma:", "-seed 3 -size 400x300");
  struct stat st {};
  ASSERT_EQ(stat(photo.c_str(), &st), 0);
  // Rebuilds the cache key from outside: path, filter id with the digest of the presets and the
  // size limit, then modification time in whole seconds and file size. A change in how the key is
  // put together fails here, not just a change in the picture.
  const std::string key = preview_key_text(photo, "filter-bw-" + filters::presets_digest() + "-240",
                                           static_cast<uint64_t>(st.st_mtim.tv_sec), static_cast<uint64_t>(st.st_size));
  const std::string file = home.preview_file(photo, "bw", 240);
  EXPECT_EQ(file, home.previews() + "/" + sha256_hex(key) + ".jpg");
  // The longer side is brought to 240 and the other follows: 300 * 240 / 400 = 180. A scaled
  // preview is saved with quality 88, one kept at its decoded size with 92.
  EXPECT_EQ(identify(file), "240x180 88");
  EXPECT_EQ(identify(home.preview_file(photo, "warm", 400)), "400x300 92");  // longer side = max: as decoded
  // One pixel under the longer side is already a scaled preview: 300 * 399 / 400 = 299.25, which
  // becomes 299.
  EXPECT_EQ(identify(home.preview_file(photo, "warm", 399)), "399x299 88");
  // A limit of 0 still gives a picture of one pixel, not an error or an empty file.
  EXPECT_EQ(identify(home.preview_file(photo, "flash", 0)), "1x1 88");
  const std::string tall = make_image(home.dir / "tall.jpg", "plasma:", "-seed 4 -size 300x400");
  // For an upright picture the limit applies to the height: 300 * 240 / 400 = 180 wide.
  EXPECT_EQ(identify(home.preview_file(tall, "cool", 240)), "180x240 88");
  for (const std::string& name : names_in(home.previews())) EXPECT_TRUE(name.ends_with(".jpg")) << name;
}

TEST(FilterPreview, ASecondCallDecodesNothingAndAChangedPhotoGetsANewName) {
  Home home;
  const std::string photo = make_image(home.dir / "photo.jpg", "plasma:", "-seed 5 -size 320x200");
  const std::string first = home.preview_file(photo, "sepia", 160);
  // The counter is read after the first call and only differences are checked, so renderings by
  // other tests in the same process do not matter.
  const uint64_t renderings = filters::filter_preview_renderings();
  EXPECT_EQ(home.preview_file(photo, "sepia", 160), first);
  EXPECT_EQ(filters::filter_preview_renderings(), renderings);

  // UTIME_OMIT leaves the access time alone and only the modification time moves. Content and size
  // stay the same, so the new name can come from the time alone.
  struct timespec later[2] = {{0, UTIME_OMIT}, {1900000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, photo.c_str(), later, 0), 0);
  const std::string second = home.preview_file(photo, "sepia", 160);
  EXPECT_NE(second, first);
  EXPECT_EQ(filters::filter_preview_renderings(), renderings + 1);
}

TEST(FilterPreview, SixteenConcurrentRequestsLeaveOneJpeg) {
  Home home;
  const std::string photo = make_image(home.dir / "photo.png", "plasma:", "-seed 6 -size 640x480");
  // Sized before any thread starts: each thread holds a reference to its own element, and a vector
  // that grew would move the elements away.
  std::vector<std::string> replies(16);
  std::vector<std::thread> threads;
  for (auto& reply : replies)
    threads.emplace_back([&] {
      // An error text is stored like a path, so one failing thread makes its reply differ from the
      // others. The checks run on the main thread after the joins.
      auto r = filter_preview_worker(home.app.app, photo, "flash", 300);
      reply = r ? *r : r.error();
    });
  for (auto& t : threads) t.join();
  for (const auto& r : replies) EXPECT_EQ(r, replies[0]);
  // The folder may hold exactly the file that was answered: no second rendering under another name
  // and no temporary file.
  EXPECT_EQ(names_in(home.previews()), std::vector<std::string>{std::filesystem::path(replies[0]).filename()});
  EXPECT_EQ(identify(replies[0]), "300x225 88");
}

TEST(FilterPreview, LutsAlphaProfilesAndErrors) {
  Home home;
  const std::string photo = make_image(home.dir / "photo.png", "plasma:", "-seed 7 -size 64x48");
  EXPECT_EQ(home.preview("/no/such.png", "bw", 100).json, error_json("No such file or directory (os error 2)"));
  // Ids are matched with case, so "LUT:" is no LUT prefix and "Bw" is no preset. Only ids that
  // start with "lut:" get as far as the LUT's own errors below.
  for (const char* id : {"Bw", "LUT:x.cube", "lut", ""})
    EXPECT_EQ(home.preview(photo, id, 100).json, error_json("unknown filter")) << id;
  EXPECT_EQ(home.preview(photo, "lut:../x.cube", 100).json, error_json("not a LUT"));
  EXPECT_EQ(home.preview(photo, "lut:none.cube", 100).json, error_json("No such file or directory (os error 2)"));

  // Red varies fastest in the table, so the first row answers black with 1 1 1 and the second
  // answers pure red with 0 1 1: each colour maps to its negative.
  std::string cube = "LUT_3D_SIZE 2\n";
  for (const char* row : {"1 1 1", "0 1 1", "1 0 1", "0 0 1", "1 1 0", "0 1 0", "1 0 0", "0 0 0"})
    cube += std::string(row) + "\n";
  home.dir.write("data/com.vallix.app/luts/invert.cube", cube);
  const std::string inverted = home.preview_file(photo, "lut:invert.cube", 100);
  const std::string digest = sha256_hex(cube).substr(0, 12);
  // A LUT preview carries the first 12 hex digits of the SHA-256 of the LUT's text in its key, so
  // an edited LUT under the same name gets new previews.
  EXPECT_EQ(inverted, home.previews() + "/" + preview_cache_key(photo, "filter-lut-" + digest + "-100"));
  EXPECT_EQ(identify(inverted), "64x48 92");
  // An inverting LUT on a picture and on its negative: the colours swap.
  const std::string mean = identify(inverted, "%[fx:mean]");
  const std::string original = identify(photo, "%[fx:mean]");
  // For example, an original mean of 0.40 must give between 0.58 and 0.62; the margin leaves room
  // for rounding and JPEG loss.
  EXPECT_NEAR(std::stod(mean), 1.0 - std::stod(original), 0.02);

  // Alpha is dropped, not composited; an RGB profile is carried over.
  const std::string rgba = make_image(home.dir / "rgba.png", "xc:'rgba(200,20,20,0.1)'", "-size 32x32");
  EXPECT_EQ(identify(home.preview_file(rgba, "film", 100), "%[pixel:p{0,0}]"),
            identify(home.preview_file(make_image(home.dir / "opaque.png", "xc:'rgb(200,20,20)'", "-size 32x32"),
                                       "film", 100),
                     "%[pixel:p{0,0}]"));
  const std::string profiled = home.dir / "profiled.png";
  auto png = encode_png(2, 2, false, std::vector<uint8_t>(12, 90), icc_profile(u"sRGB built in"));
  ASSERT_TRUE(png);
  home.dir.write("profiled.png", std::string(png->begin(), png->end()));
  const std::string with_profile = home.preview_file(profiled, "vivid", 100);
  EXPECT_NE(output_of("exiftool -s3 -ICC_Profile:ProfileDescription '" + with_profile + "'"), "");
  // Entry 0 is the segment that comes first in the file, entry 1 the one after it. 0xE2 is APP2,
  // the segment in which a JPEG carries its ICC profile.
  EXPECT_EQ(jpeg_markers(with_profile)[1], 0xE2);
}

// Only an RGB profile describes the preview's RGB pixels; a profile of
// another colour space is left out.
TEST(FilterPreview, OnlyRgbProfilesAreEmbedded) {
  Home home;
  std::vector<uint8_t> grey = icc_profile(u"Grey");
  // Bytes 16 to 19 of an ICC header name the colour space of the data. Overwriting them turns the
  // RGB profile into a grey one and leaves the rest as it was.
  std::copy_n("GRAY", 4, grey.begin() + 16);
  for (const auto& [name, profile, kept] :
       {std::tuple{"rgb.jpg", icc_profile(u"sRGB"), true}, std::tuple{"grey.jpg", grey, false}}) {
    JpegSegments segments;
    segments.icc_profile = profile;
    auto jpeg = encode_jpeg(Rgb8Image{8, 8, std::vector<uint8_t>(192, 77)}, 90, segments);
    ASSERT_TRUE(jpeg);
    const std::string photo = home.dir.write(name, std::string(jpeg->begin(), jpeg->end()));
    // Makes sure that the photo itself carries the profile; without this the grey case would also
    // pass if the encoder had never written one.
    ASSERT_EQ(jpeg_markers(photo)[1], 0xE2);
    EXPECT_EQ(jpeg_markers(home.preview_file(photo, "bw", 100))[1] == 0xE2, kept) << name;
  }
}

// The decoder checks the pixel count of the header before it allocates: a
// forged size fails at once, whatever `max` asks for.
TEST(FilterPreview, ForgedPictureSizeIsRefusedBeforeDecoding) {
  Home home;
  auto png = encode_png(1, 1, false, {1, 2, 3});
  ASSERT_TRUE(png);
  std::string bytes(png->begin(), png->end());
  // IHDR: width and height at 16, its CRC over type and data at 29.
  for (int i = 0; i < 8; ++i) bytes[16 + i] = static_cast<char>(i % 4 == 1 ? 0xEA : 0);
  // The loop above sets both sides to 0x00EA0000, which is 15335424 pixels. The checksum covers 17
  // bytes from offset 12, the 4 of the chunk type and the 13 of data, and must match so that the
  // size is what gets refused, not a damaged chunk.
  const uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17);
  // PNG stores numbers with the high byte first: i = 0 writes the top eight bits, i = 3 the
  // lowest.
  for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
  const std::string photo = home.dir.write("huge.png", bytes);
  EXPECT_EQ(home.preview(photo, "bw", 65536).json,
            error_json("the image is too large to decode: it needs more than 512 MiB of memory"));
}

}  // namespace
}  // namespace vallix

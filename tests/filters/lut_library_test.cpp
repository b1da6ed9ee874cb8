// The LUT library through its commands: listing, removing, importing ".cube"
// files and reference pictures, and saving the reference picture.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/json/json_writer.h"
#include "decoding/decode_image.h"
#include "decoding/encode_png.h"
#include "filters/cube_reader.h"
#include "filters/icc_description.h"
#include "filters/lut_import.h"
#include "filters/reference_picture.h"
#include "support/env_override.h"
#include "support/forked_child.h"
#include "support/temp_dir.h"
#include "support/test_app.h"
#include "test_pictures.h"

namespace vallix {
namespace {

using namespace vallix::testing;

// An identity table with two steps per axis, red varying fastest: each row is the colour of its
// own grid point. The import tests also compare stored files with this text byte for byte.
const std::string kCube = "TITLE \"t\"\nLUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n";

// The override needs dir and must be in place before app exists, so the order of the members
// matters. Each test gets an empty library of its own that goes away with dir.
struct Library {
  TempDir dir;
  EnvOverride env{"XDG_DATA_HOME", dir / "data"};
  TestApp app;
  std::string folder() const { return dir / "data/com.vallix.app/luts"; }

  Reply import(const std::string& path) { return app.call("import_lut", "{\"path\":" + json_string(path) + "}"); }
  Reply remove(const std::string& id) { return app.call("remove_lut", "{\"id\":" + json_string(id) + "}"); }
  std::string list() { return app.call("list_luts").json; }
};

// The id keeps the prefix and the extension while the name has neither: "Film 2" belongs to the id
// "lut:Film 2.cube".
std::string entry(const std::string& name) {
  return "{\"id\":" + json_string("lut:" + name + ".cube") + ",\"name\":" + json_string(name) + "}";
}

// Only the full reference side gets real reference pixels; other sizes are flat grey, enough for
// tests that look at the size, the profile or the name. Missing parent folders are created.
std::string write_png(const std::string& path, uint32_t side, const std::optional<std::vector<uint8_t>>& icc = {}) {
  std::vector<uint8_t> pixels =
      side == lut::kReferenceSide ? lut::reference_pixels() : std::vector<uint8_t>(size_t{side} * side * 3, 128);
  auto png = encode_png(side, side, false, pixels, icc);
  EXPECT_TRUE(png) << png.error();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  FILE* f = fopen(path.c_str(), "wb");
  fwrite(png->data(), 1, png->size(), f);
  fclose(f);
  return path;
}

TEST(LutLibrary, ListsOnlyLibraryNamesSortedWithoutCase) {
  Library lib;
  // A library that has no files yet is an empty list, not an error.
  EXPECT_EQ(lib.list(), "[]");
  // The extension is compared with case, so "a.Cube" is left out, as are the hidden file and the
  // one with another extension.
  for (const char* name : {"b.cube", "A.cube", "a.Cube", ".hidden.cube", "notes.txt", "x:y.cube"})
    lib.dir.write(std::string("data/com.vallix.app/luts/") + name, kCube);
  EXPECT_EQ(lib.list(), "[" + entry("A") + "," + entry("b") + "," + entry("x:y") + "]");
  // Listed, but no command takes an id with a colon.
  EXPECT_EQ(lib.remove("lut:x:y.cube").json, error_json("not a LUT"));
}

TEST(LutLibrary, RemoveChecksTheId) {
  Library lib;
  lib.dir.write("data/com.vallix.app/luts/x.cube", kCube);
  // A second file of the same name lies one level above the library. An id that got out of the
  // folder would hit it, and the last check of the test would notice.
  lib.dir.write("data/com.vallix.app/x.cube", kCube);
  // Each id breaks one rule: a path upwards, the case of the extension, the prefix, an empty name,
  // and a slash or backslash within the name.
  for (const char* id : {"lut:../x.cube", "lut:x.CUBE", "x.cube", "lut:.cube", "lut:a/x.cube", "lut:a\\x.cube"})
    EXPECT_EQ(lib.remove(id).json, error_json("not a LUT")) << id;
  EXPECT_EQ(lib.remove("lut:missing.cube").json, error_json("No such file or directory (os error 2)"));
  EXPECT_EQ(lib.remove("lut:x.cube").json, "null");
  EXPECT_FALSE(std::filesystem::exists(lib.folder() + "/x.cube"));
  EXPECT_TRUE(std::filesystem::exists(lib.dir / "data/com.vallix.app/x.cube"));
}

TEST(LutLibrary, ImportStoresReusesAndNumbers) {
  Library lib;
  const std::string film = lib.dir.write("in/Film.cube", kCube);
  EXPECT_EQ(lib.import(film).json, entry("Film"));
  // The same bytes under the same name reuse the stored file instead of making "Film 2".
  EXPECT_EQ(lib.import(film).json, entry("Film"));
  EXPECT_EQ(read_file(lib.folder() + "/Film.cube"), kCube);
  // The added comment line leaves the colours as they are, yet the file counts as another LUT,
  // because bytes are compared and not tables. The copy also keeps the CRLF.
  const std::string other = lib.dir.write("other/Film.cube", "# other\r\n" + kCube);
  EXPECT_EQ(lib.import(other).json, entry("Film 2"));
  EXPECT_EQ(read_file(lib.folder() + "/Film 2.cube"), "# other\r\n" + kCube);

  struct Case {
    const char* source;
    const char* stored;
  };
  // Characters that cannot stay in a name are replaced, and spaces and dots at its ends are cut
  // off. When nothing is left the name is "LUT". Whatever the source was called, the stored file
  // ends in ".cube".
  for (const Case& c : {Case{"???.cube", "LUT"}, Case{"a:b.cube", "a b"}, Case{".cube", "cube"},
                        Case{"look.txt", "look"}, Case{" ..dots\t.cube", "dots"}}) {
    EXPECT_EQ(lib.import(lib.dir.write(std::string("names/") + c.source, kCube)).json, entry(c.stored)) << c.source;
    EXPECT_EQ(read_file(lib.folder() + "/" + c.stored + ".cube"), kCube) << c.source;
  }
  // The first two bytes are one character, the control code U+0085 in UTF-8, so the cleaning has
  // to work on characters and not on single bytes.
  EXPECT_EQ(lut::clean_stem("\xC2\x85x\x7F"), "x");
}

TEST(LutLibrary, ImportRefusals) {
  Library lib;
  EXPECT_EQ(lib.import(lib.dir / "none.cube").json, error_json("No such file or directory (os error 2)"));
  EXPECT_EQ(lib.import(lib.dir.write("bad.cube", "LUT_3D_SIZE 2\n1 2\n")).json,
            error_json("line 2: expected 3 numbers"));
  EXPECT_EQ(lib.import(lib.dir.write("latin.cube", "TITLE \"\xE9\"\n" + kCube)).json, error_json("not a text file"));

  // The size limit is checked before anything is read: exactly 128 MiB is read.
  const std::string big = lib.dir / "big.cube";
  // truncate extends the empty file with zeros without writing 128 MiB. At exactly the limit the
  // file is read and then fails for its content; with one byte more it fails for its size.
  ASSERT_EQ(truncate(lib.dir.write("big.cube", "").c_str(), 134217728), 0);
  EXPECT_EQ(lib.import(big).json, error_json("no LUT_1D_SIZE or LUT_3D_SIZE: not a .cube LUT"));
  ASSERT_EQ(truncate(big.c_str(), 134217729), 0);
  EXPECT_EQ(lib.import(big).json, error_json("file too large for a LUT"));
  // None of the refused files may leave anything behind in the library.
  EXPECT_EQ(lib.list(), "[]");
}

TEST(LutLibrary, NoFreeFileName) {
  Library lib;
  // The name itself and the numbers 2 to 999 are all occupied. Their content differs from the
  // import, so none of them can be reused either.
  lib.dir.write("data/com.vallix.app/luts/Film.cube", "taken");
  for (int n = 2; n <= 999; ++n) lib.dir.write("data/com.vallix.app/luts/Film " + std::to_string(n) + ".cube", "taken");
  EXPECT_EQ(lib.import(lib.dir.write("Film.cube", kCube)).json, error_json("no free file name"));
}

TEST(ReferencePicture, PixelsAndFile) {
  // Pixels count through the colours row by row: red takes 64 steps, then green moves on by one,
  // and after 8 rows blue does. Step n is n * 255 / 63 rounded, so step 1 is 4 and step 63 is 255.
  const auto pixels = lut::reference_pixels();
  auto at = [&](uint32_t x, uint32_t y) {
    const uint8_t* p = &pixels[(size_t{y} * 512 + x) * 3];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(at(0, 0), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(at(63, 0), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(at(64, 0), (std::vector<int>{0, 4, 0}));
  EXPECT_EQ(at(511, 7), (std::vector<int>{255, 255, 0}));
  EXPECT_EQ(at(0, 8), (std::vector<int>{0, 0, 4}));
  EXPECT_EQ(at(511, 511), (std::vector<int>{255, 255, 255}));
  // x = 715 runs past the first row on purpose and lands in the second, as the index is linear.
  // 715 % 64 is 11 and 11 * 255 / 63 is 44.5, so the value must be rounded up to 45, not cut to
  // 44.
  EXPECT_EQ(at(11 * 64 + 11, 0)[0], 45);

  Library lib;
  // The name ends in ".jpg", yet the pixels must come back unchanged, which is why the file is
  // decoded by its content below.
  const std::string dest = lib.dir.write("ref.jpg", "old content that is longer than nothing");
  EXPECT_EQ(lib.app.call("save_lut_reference", "{\"dest\":" + json_string(dest) + "}").json, "null");
  auto decoded = decode_image_by_content(dest);
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->image.layout, PixelLayout::Rgb8);
  EXPECT_EQ(decoded->image.u8(), pixels);
  // A missing folder is reported, not created.
  EXPECT_EQ(lib.app.call("save_lut_reference", "{\"dest\":" + json_string(lib.dir / "no/such/ref.png") + "}").json,
            error_json("No such file or directory (os error 2)"));

  // Saved and imported again at once: a 64^3 table close to the identity.
  EXPECT_EQ(lib.import(dest).json, entry("ref"));
  const std::string text = read_file(lib.folder() + "/ref.cube");
  EXPECT_EQ(text.substr(0, 48), "TITLE \"From a reference image\"\nLUT_3D_SIZE 64\n0.");
  EXPECT_EQ(text.substr(text.size() - 28), "\n1.000000 1.000000 1.000000\n");
  auto lut = lut::parse_cube(text);
  ASSERT_TRUE(lut) << lut.error();
  EXPECT_EQ(lut->three_d->size, 64u);
  EXPECT_EQ(lut->three_d->entries[0], (LutColour{0, 0, 0}));
  EXPECT_EQ(lut->three_d->entries[1][0], 0.015686f);  // 4 / 255 printed with six digits
}

// Saved over an older file: a write that fails part-way, as on a full disk,
// leaves that file whole and no temporary file beside it.
TEST(ReferencePicture, AFailedSaveLeavesTheOldFileWhole) {
  TempDir dir;
  // Longer than the 4096 bytes that the save may write, so a file that was opened and overwritten
  // in place could not keep its full content.
  const std::string old(6000, 'o');
  const std::string dest = dir.write("ref.png", old);
  std::string why;
  const auto error = run_with_file_size_limit(
      4096,
      [&] {
        auto saved = lut::save_lut_reference(dest);
        return saved ? std::string("saved") : saved.error();
      },
      &why);
  ASSERT_TRUE(error) << why;
  EXPECT_EQ(*error, "File too large (os error 27)");
  // Compared inside EXPECT_TRUE so that a failure prints the short message and not 6000
  // characters.
  EXPECT_TRUE(read_file(dest) == old) << "the old file was changed";
  // The one entry is ref.png itself; a temporary file left beside it would make two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(ReferencePicture, ImportChecksSizeAndColourSpace) {
  Library lib;
  // A usable picture holds a whole colour cube: 512 * 512 is 64 * 64 * 64, while 513 * 513 is no
  // cube number.
  EXPECT_EQ(lib.import(write_png(lib.dir / "big.png", 513)).json,
            error_json("a 513 × 513 image is not a reference image (512 × 512 from Vallix)"));
  const auto p3 = icc_profile(u"Display P3");
  EXPECT_EQ(lut::icc_description(p3), "Display P3");
  // Size and pixels are those of a true reference picture, so the profile alone is the reason for
  // the refusal.
  EXPECT_EQ(lib.import(write_png(lib.dir / "p3.PNG", 512, p3)).json,
            error_json("exported in Display P3: export it again in sRGB"));
  // The same name in a version 2 "desc" tag: a profile this small makes an
  // embedded chunk short enough for a careless reader to drop.
  const auto p3_v2 = icc_profile_v2("Display P3");
  EXPECT_EQ(lut::icc_description(p3_v2), "Display P3");
  EXPECT_EQ(lib.import(write_png(lib.dir / "p3-v2.png", 512, p3_v2)).json,
            error_json("exported in Display P3: export it again in sRGB"));
  EXPECT_EQ(lib.import(write_png(lib.dir / "srgb.png", 64, icc_profile(u"sRGB IEC61966-2.1"))).json, entry("srgb"));
  // Smaller squares are accepted when they fit: 27 * 27 = 729 = 9 * 9 * 9, which gives the table
  // size 9 checked below.
  EXPECT_EQ(lib.import(write_png(lib.dir / "look.PNG", 27)).json, entry("look"));
  EXPECT_NE(read_file(lib.folder() + "/look.cube").find("LUT_3D_SIZE 9\n"), std::string::npos);
}

TEST(ReferencePicture, EveryHaldLevelOfImageMagickImports) {
  Library lib;
  // A picture of level n is n * n * n pixels wide and holds n * n steps per axis: level 2 is 8
  // pixels with 4 steps, level 12 is 1728 pixels with 144 steps, the largest 3D size that the
  // reader accepts.
  for (int level = 2; level <= 12; ++level) {
    const std::string file = lib.dir / ("hald" + std::to_string(level) + ".png");
    // Even levels as 16-bit pictures, odd ones as 8-bit.
    const std::string command =
        "convert hald:" + std::to_string(level) + (level % 2 ? " -depth 8 " : " -depth 16 ") + "'" + file + "'";
    ASSERT_EQ(system(command.c_str()), 0) << command;
    ASSERT_EQ(lib.import(file).json, entry("hald" + std::to_string(level)));
    const std::string text = read_file(lib.folder() + "/hald" + std::to_string(level) + ".cube");
    auto lut = lut::parse_cube(text);
    ASSERT_TRUE(lut) << lut.error();
    EXPECT_EQ(lut->three_d->size, size_t(level * level));
    // Both ends must be exact at either bit depth, so that black and white pass through the
    // imported LUT unchanged.
    EXPECT_EQ(lut->three_d->entries.front(), (LutColour{0, 0, 0}));
    EXPECT_EQ(lut->three_d->entries.back(), (LutColour{1, 1, 1}));
    // Red varies fastest: the second row is one red step.
    EXPECT_GT(lut->three_d->entries[1][0], 0.0f);
    EXPECT_EQ(lut->three_d->entries[1][1], 0.0f);
  }
}

}  // namespace
}  // namespace vallix

// Orientations 1 to 8 give the same upright picture in every container that
// carries an EXIF orientation. A 96 x 64 pattern of six coloured 32-pixel
// blocks is stored turned the inverse way (by ImageMagick), tagged with the
// orientation (by exiftool), and must decode back to the pattern.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/image_file_fixtures.h"
#include "decoding/decode_for_edit.h"
#include "decoding/decode_image.h"
#include "decoding/orientation.h"
#include "support/temp_dir.h"

namespace vallix {
namespace {

using testing::quote;
using testing::run;

struct Rgb {
  int r, g, b;
};
// Block colours, row by row, three blocks a row.
constexpr Rgb kBlocks[6] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}, {0, 255, 255}};

// ImageMagick operation that stores the upright pattern so that applying the
// orientation turns it upright again (the inverse of the orientation's turn).
const char* inverse_operation(int orientation) {
  switch (orientation) {
    case 2: return "-flop";
    case 3: return "-rotate 180";
    case 4: return "-flip";
    case 5: return "-transpose";
    case 6: return "-rotate 270";
    case 7: return "-transverse";
    case 8: return "-rotate 90";
    default: return "";
  }
}

class DecodeOrientation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testing::TempDir();
    const std::string up = *dir_ / "up.png";
    ASSERT_TRUE(run("convert -size 96x64 xc:red -fill lime -draw 'rectangle 32,0 63,31' -fill blue -draw "
                    "'rectangle 64,0 95,31' -fill yellow -draw 'rectangle 0,32 31,63' -fill magenta -draw "
                    "'rectangle 32,32 63,63' -fill cyan -draw 'rectangle 64,32 95,63' " + quote(up)));
    for (int o = 1; o <= 8; ++o) {
      const std::string base = *dir_ / ("o" + std::to_string(o));
      const std::string turned = base + "-stored.png";
      // PNG24: heif-enc reads palette PNGs with their channels mixed up.
      ASSERT_TRUE(run("convert " + quote(up) + " " + inverse_operation(o) + " PNG24:" + quote(turned)));
      std::string files;
      for (const char* ext : {"png", "jpg", "tif"}) {
        // The PNG is written as a palette image, so palette expansion is covered too.
        ASSERT_TRUE(run("convert " + quote(turned) + " -quality 95 " + quote(base + "." + ext)));
        files += " " + quote(base + "." + ext);
      }
      ASSERT_TRUE(run("cwebp -quiet -q 95 " + quote(turned) + " -o " + quote(base + ".webp")));
      ASSERT_TRUE(run("heif-enc -q 95 " + quote(turned) + " -o " + quote(base + ".heic") + " >/dev/null"));
      files += " " + quote(base + ".webp") + " " + quote(base + ".heic");
      ASSERT_TRUE(run("exiftool -q -q -overwrite_original -Orientation#=" + std::to_string(o) + files));
    }
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static testing::TempDir* dir_;
};

testing::TempDir* DecodeOrientation::dir_ = nullptr;

void expect_upright(const DecodedImage& image, const std::string& what) {
  ASSERT_EQ(image.width, 96u) << what;
  ASSERT_EQ(image.height, 64u) << what;
  Rgb8Image rgb = to_rgb8(image);
  for (int block = 0; block < 6; ++block) {
    const uint32_t x = 16 + 32 * (block % 3), y = 16 + 32 * (block / 3);
    const uint8_t* p = rgb.pixels.data() + (size_t{y} * 96 + x) * 3;
    const Rgb& want = kBlocks[block];
    EXPECT_NEAR(p[0], want.r, 48) << what << " block " << block;
    EXPECT_NEAR(p[1], want.g, 48) << what << " block " << block;
    EXPECT_NEAR(p[2], want.b, 48) << what << " block " << block;
  }
}

TEST_F(DecodeOrientation, EveryFormatAndOrientationComesOutUpright) {
  for (int o = 1; o <= 8; ++o) {
    for (const char* ext : {"png", "jpg", "webp", "tif", "heic"}) {
      const std::string path = *dir_ / ("o" + std::to_string(o) + "." + ext);
      const std::string what = std::string(ext) + " orientation " + std::to_string(o);
      EXPECT_EQ(read_exif_orientation(path), o) << what;
      auto decoded = decode_for_edit(path);
      ASSERT_TRUE(decoded) << what << ": " << decoded.error();
      expect_upright(decoded->image, what);
      if (std::string(ext) != "heic") {
        // The scan's route: by extension, then the EXIF orientation.
        auto stored = decode_image_by_extension(path);
        ASSERT_TRUE(stored) << what << ": " << stored.error();
        expect_upright(apply_orientation(std::move(stored->image), read_exif_orientation(path)), what + " (scan)");
      }
    }
  }
}

}  // namespace
}  // namespace vallix

// crop_subject: the centre box, the sharpest region and the faces.
#include <gtest/gtest.h>

#include "core/json/json_writer.h"
#include "decoding/encode_png.h"
#include "filters/subject_crop.h"
#include "image_files.h"
#include "support/model_fixtures.h"
#include "support/photo_fixtures.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace vallix {
namespace {

using namespace vallix::testing;

// With the default corners the loops do nothing and the picture stays flat grey at 120. Otherwise
// the area from (x0, y0) up to but not including (x1, y1) becomes a checkerboard of 2x2 pixel
// squares, 5 and 250, which gives strong edges.
std::string grey_png(const TempDir& dir, const std::string& name, uint32_t w, uint32_t h, uint32_t x0 = 0,
                     uint32_t y0 = 0, uint32_t x1 = 0, uint32_t y1 = 0) {
  std::vector<uint8_t> pixels(size_t{w} * h * 3, 120);
  for (uint32_t y = y0; y < y1; ++y)
    for (uint32_t x = x0; x < x1; ++x)
      for (int c = 0; c < 3; ++c) pixels[(size_t{y} * w + x) * 3 + c] = ((x / 2 + y / 2) % 2) ? 250 : 5;
  auto png = encode_png(w, h, false, pixels);
  return dir.write(name, std::string(png->begin(), png->end()));
}

TEST(SubjectCrop, CentreBoxWhenNothingStandsOut) {
  TempDir dir;
  TestApp app;
  // The box is the middle half of the picture, padded by 2% of the shorter side: 0.02 x 80 = 1.6
  // pixels, or 0.016 across and 0.02 down. So x is 0.25 - 0.016 = 0.234 and w is 0.5 + 0.032 =
  // 0.532; the JSON shows the unrounded float.
  EXPECT_EQ(app.call("crop_subject", "{\"file\":" + json_string(grey_png(dir, "small.png", 100, 80)) + "}").json,
            R"({"x":0.234,"y":0.23,"w":0.53199995,"h":0.53999996,"source":"centre"})");
  const auto box = crop::find_subject(grey_png(dir, "small.png", 100, 80), "");
  ASSERT_TRUE(box);
  EXPECT_FLOAT_EQ(box->x, 0.234f);
  EXPECT_FLOAT_EQ(box->y, 0.23f);
  EXPECT_FLOAT_EQ(box->w, 0.532f);
  EXPECT_FLOAT_EQ(box->h, 0.54f);
  // A larger picture with no detail falls back to the centre as well.
  EXPECT_EQ(crop::find_subject(grey_png(dir, "grey.png", 512, 512), "")->source, "centre");
}

TEST(SubjectCrop, SharpestRegionPadded) {
  TempDir dir;
  // A checkerboard over tiles 2 to 4 across and 1 to 2 down of a 512 x 384 picture.
  const auto box = crop::find_subject(grey_png(dir, "sharp.png", 512, 384, 128, 64, 320, 192), "");
  ASSERT_TRUE(box) << box.error();
  EXPECT_EQ(box->source, "sharpness");
  // The padding is 7.68 pixels on each side. The expected sizes are written as far edge minus near
  // edge, about 0.405 across and 0.373 down.
  const float pad = 0.02f * 384;
  EXPECT_FLOAT_EQ(box->x, 128.0f / 512 - pad / 512);
  EXPECT_FLOAT_EQ(box->w, (128.0f / 512 + 192.0f / 512 + pad / 512) - (128.0f / 512 - pad / 512));
  EXPECT_FLOAT_EQ(box->y, 64.0f / 384 - pad / 384);
  EXPECT_FLOAT_EQ(box->h, (64.0f / 384 + 128.0f / 384 + pad / 384) - (64.0f / 384 - pad / 384));
}

TEST(SubjectCrop, FormatComesFromTheExtension) {
  TempDir dir;
  const std::string jpeg = dir / "photo.dat";
  // The "jpeg:" prefix makes convert write a real JPEG under the .dat name, so the refusal is due
  // to the name and not the content.
  ASSERT_TRUE(run("convert -size 40x30 plasma: 'jpeg:" + jpeg + "'"));
  EXPECT_FALSE(crop::find_subject(jpeg, ""));
  EXPECT_FALSE(crop::find_subject(dir / "missing.png", ""));
}

TEST(SubjectCrop, FacesOfTheAstronautWithTheRealModel) {
  VALLIX_REQUIRE_REAL_MODELS();
  TempDir dir;
  const auto photo = load_sample_photo("astronaut.png");
  ASSERT_TRUE(photo);
  const std::string file = dir / "astronaut.png";
  ASSERT_TRUE(save_png(*photo, file));
  const auto box = crop::find_subject(file, VALLIX_SHARED_DIR);
  ASSERT_TRUE(box) << box.error();
  EXPECT_EQ(box->source, "faces");
  // Loose limits rather than exact values: the face box has to lie in the middle half across and
  // end above 60% of the height.
  EXPECT_GT(box->x, 0.25f);
  EXPECT_LT(box->x + box->w, 0.75f);
  EXPECT_LT(box->y + box->h, 0.6f);
}

}  // namespace
}  // namespace vallix

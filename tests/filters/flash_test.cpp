// Flash relighting and bloom: the tables, the light placement and the
// stability of the result.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/session_pool.h"
#include "filters/colour_engine.h"
#include "filters/flash.h"
#include "support/model_fixtures.h"
#include "support/photo_fixtures.h"
#include "test_pictures.h"

namespace vallix {
namespace {

using namespace vallix::testing;
using filters::FaceLight;

// Both dereferences are unchecked, so the tests here need a preset called "flash" that has flash
// settings.
const Flash& flash() { return *find_preset("flash")->flash; }

// x and y are the top left corner in pixels, like the sizes; members not set here keep the
// defaults of Face.
Face face(float x, float y, float w, float h, float score) {
  Face f;
  f.x = x, f.y = y, f.w = w, f.h = h, f.score = score;
  return f;
}

// Entry i stands for the linear value i / 4095 and holds its sRGB byte. Up to i = 12 the straight
// part of the curve applies: 12 / 4095 * 12.92 * 255 is 9.65, so the entry is 10. From i = 13 on
// the power part takes over.
TEST(Flash, EncodingTableEqualsADoublePrecisionReference) {
  const auto& table = filters::flash_encode_table();
  for (int i = 0; i < 4096; ++i) {
    const double x = i / 4095.0;
    const double s = x > 0.0031308 ? 1.055 * std::pow(x, 1 / 2.4) - 0.055 : 12.92 * x;
    EXPECT_EQ(table[i], static_cast<int>(std::round(std::clamp(s * 255, 0.0, 255.0)))) << i;
  }
  EXPECT_EQ(filters::flash_decode_table()[0], 0.0f);
  EXPECT_EQ(filters::flash_decode_table()[255], 1.0f);
}

TEST(Flash, CopySizes) {
  // The longer side comes down to the limit and the other is rounded: 100 * 256 / 300 = 85.3 gives
  // 85. A picture within the limit is not enlarged, and a side that would round to 0 stays at 1.
  EXPECT_EQ(filters::reduced_size(100, 300, 256), (std::pair<uint32_t, uint32_t>{85, 256}));
  EXPECT_EQ(filters::reduced_size(100, 300, 1024), (std::pair<uint32_t, uint32_t>{100, 300}));
  EXPECT_EQ(filters::reduced_size(4000, 3000, 1024), (std::pair<uint32_t, uint32_t>{1024, 768}));
  EXPECT_EQ(filters::reduced_size(5000, 1, 256), (std::pair<uint32_t, uint32_t>{256, 1}));
}

TEST(Flash, LightPlacementFromFaces) {
  // Faces below the detector's threshold count as none.
  EXPECT_FALSE(filters::face_light_from({face(10, 10, 50, 50, 0.89f)}, 200, 100).found);

  // The face reaches beyond the picture on all sides, yet its size is reported as 1, not more.
  // Together with the face of one pixel it checks the radius at both extremes.
  const FaceLight whole = filters::face_light_from({face(-5, -5, 300, 300, 0.95f)}, 200, 100);
  ASSERT_TRUE(whole.found);
  EXPECT_FLOAT_EQ(whole.size, 1.0f);
  const FaceLight tiny = filters::face_light_from({face(100, 50, 1, 1, 0.95f)}, 200, 100);
  filters::FlashStats measured{1.0, std::log(0.2), 0.2, 0.2, 0.2};
  EXPECT_FLOAT_EQ(filters::light_setting(measured, whole, flash())->radius, 0.6f);
  EXPECT_FLOAT_EQ(filters::light_setting(measured, tiny, flash())->radius, 0.06f);

  // Two faces far apart: one light in the middle of their union.
  const FaceLight two = filters::face_light_from({face(0, 0, 20, 20, 0.99f), face(180, 80, 20, 20, 0.93f)}, 200, 100);
  EXPECT_FLOAT_EQ(two.x, 0.5f);
  EXPECT_FLOAT_EQ(two.y, 0.5f);
  // The skin box is the union of the faces drawn in from its edges. The union here is the whole
  // 200 x 100 picture, so the box starts at x = 40 and ends at y = 90; drawing in each face by
  // itself would give other numbers.
  EXPECT_FLOAT_EQ(two.skin_x0, 0.2f);
  EXPECT_FLOAT_EQ(two.skin_y1, 0.9f);
}

TEST(Flash, SettingWithoutFacesAndForABrightPhoto) {
  // A default FaceLight stands for a photo without faces, and the light then sits in the middle, a
  // little above half height.
  const FaceLight none;
  const auto dark = filters::light_setting({1.0, std::log(0.01), 0, 0, 0}, none, flash());
  ASSERT_TRUE(dark);
  EXPECT_FLOAT_EQ(dark->cx, 0.5f);
  EXPECT_FLOAT_EQ(dark->cy, 0.42f);
  EXPECT_FLOAT_EQ(dark->radius, 0.12f);
  EXPECT_FLOAT_EQ(dark->boost, 1.0f);  // bounded by `alone`
  const auto bright = filters::light_setting({1.0, std::log(0.9), 0, 0, 0}, none, flash());
  EXPECT_FLOAT_EQ(bright->boost, 0.45f);
  EXPECT_FLOAT_EQ(bright->ambient_gain, 0.45f);
  EXPECT_FLOAT_EQ(bright->base, 1.0f);
  // Default statistics give no setting at all, so callers have to test the result before they use
  // it.
  EXPECT_FALSE(filters::light_setting({}, none, flash()));
}

// Zero has to survive both the relighting and the bloom: anything that adds a constant instead of
// multiplying would lift the bytes here.
TEST(Flash, BlackStaysBlack) {
  std::vector<uint8_t> black(120 * 90 * 3, 0);
  filters::apply_filter(black, 120, 90, 3, *find_preset("flash"), nullptr);
  EXPECT_EQ(black, std::vector<uint8_t>(120 * 90 * 3, 0));
}

TEST(Flash, FacesBelowThresholdGiveTheSameBytesAsNoFaces) {
  const std::vector<uint8_t> photo = noise_bytes(160 * 120 * 3, 21);
  std::vector<uint8_t> without = photo, low = photo;
  // The cast selects the overload that takes a session pool; the next call passes a light that was
  // worked out beforehand.
  filters::relight(without.data(), 160, 120, 3, flash(), static_cast<SessionPool*>(nullptr));
  filters::relight(low.data(), 160, 120, 3, flash(), filters::face_light_from({face(40, 30, 60, 60, 0.8f)}, 160, 120));
  EXPECT_EQ(low, without);
  // Shows that the relighting changes this photo, since two untouched copies would also be equal.
  EXPECT_NE(without, photo);
}

TEST(Flash, TenRunsGiveTheSameBytes) {
  const std::vector<uint8_t> photo = noise_bytes(700 * 500 * 3, 4);
  std::vector<uint8_t> first;
  for (int run = 0; run < 10; ++run) {
    // The filter works in place, so each run needs a fresh copy; otherwise the second run would
    // filter the output of the first.
    std::vector<uint8_t> pixels = photo;
    filters::apply_filter(pixels, 700, 500, 3, *find_preset("flash"), nullptr);
    if (run == 0)
      first = pixels;
    else
      ASSERT_EQ(pixels, first) << run;
  }
}

TEST(Flash, RealFaceModelPlacesTheLightOnTheAstronaut) {
  VALLIX_REQUIRE_REAL_MODELS();
  const auto photo = load_sample_photo("astronaut.png");
  ASSERT_TRUE(photo);
  const auto pool = session_cache(real_model_dir() + "/face_detection_yunet_2023mar.onnx");
  ASSERT_TRUE(pool);
  const FaceLight light = filters::find_face_light(photo->pixels.data(), photo->width, photo->height, 3, pool.get());
  ASSERT_TRUE(light.found);
  // Positions are fractions of the picture. The bounds are wide on purpose: the light must fall in
  // the middle part and the upper half, not on an exact spot.
  EXPECT_GT(light.x, 0.3f);
  EXPECT_LT(light.x, 0.7f);
  EXPECT_LT(light.y, 0.5f);
}

}  // namespace
}  // namespace vallix

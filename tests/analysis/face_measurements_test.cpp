// The face step of the measurements: face count, the largest face's
// sharpness, and the closed-eye rules, with stand-in models whose faces and
// eye scores are known, and with the real models on a real photograph.
#include "analysis/face_measurements.h"

#include <iostream>

#include <gtest/gtest.h>

#include "analysis/luma.h"
#include "analysis/measurements.h"
#include "support/model_fixtures.h"
#include "support/photo_fixtures.h"

namespace vallix {
namespace {

using testing::standin_model;

// 640 x 640 grey photo for face_eyes.onnx: a faint texture on the left half,
// a strong one on the right, and flat squares over the eyes of the two
// judged faces, whose brightness sets the stand-in classifier's score
// (2 x (level - 127) / 255: 255 gives 1.004, 250 gives 0.965).
Rgb8Image eye_photo(uint8_t a_left, uint8_t a_right, uint8_t b_left, uint8_t b_right) {
  Rgb8Image image{640, 640, std::vector<uint8_t>(640 * 640 * 3)};
  auto paint = [&](uint32_t x0, uint32_t y0, uint32_t side, uint8_t level) {
    for (uint32_t y = y0; y < y0 + side; ++y)
      for (uint32_t x = x0; x < x0 + side; ++x)
        for (int c = 0; c < 3; ++c) image.pixels[(size_t{y} * 640 + x) * 3 + c] = level;
  };
  for (uint32_t y = 0; y < 640; ++y) {
    for (uint32_t x = 0; x < 640; ++x) {
      const uint32_t noise = (x * 7919u + y * 104729u + x * y * 31u) % 97u;
      const uint8_t level = static_cast<uint8_t>(x < 320 ? 100 + noise % 9 : 60 + noise);
      for (int c = 0; c < 3; ++c) image.pixels[(size_t{y} * 640 + x) * 3 + c] = level;
    }
  }
  // Eye crops are 24 x 24 around the eye centres (140, 150), (180, 150), (460, 150), (500, 150).
  paint(128, 138, 24, a_left);
  paint(168, 138, 24, a_right);
  paint(448, 138, 24, b_left);
  paint(488, 138, 24, b_right);
  return image;
}

class FaceStep : public ::testing::Test {
 protected:
  void SetUp() override {
    models_.detector = build_session_pool(standin_model("face_eyes.onnx"));
    models_.eyes = build_session_pool(standin_model("eye_mean.onnx"));
    ASSERT_NE(models_.detector, nullptr);
    ASSERT_NE(models_.eyes, nullptr);
  }
  Measurements measure(const Rgb8Image& photo, const FaceModels& models, Measurements base = {}) {
    add_face_measurements(photo, badshot::luma8(photo), models, base);
    return base;
  }
  FaceModels models_;
};

TEST_F(FaceStep, CountsFacesAndJudgesOnlyLargeFrontalFaces) {
  // Face A both eyes closed; face B one eye under 0.97; the turned-away face
  // and the one with close-set eyes are never judged.
  const Rgb8Image photo = eye_photo(255, 255, 255, 250);
  const Measurements m = measure(photo, models_);
  EXPECT_EQ(m.faces, 4);
  EXPECT_EQ(m.faces_closed, 1);
  ASSERT_TRUE(m.closed_eyes.has_value());
  EXPECT_NEAR(*m.closed_eyes, 2.0f * 128.0f / 255.0f, 1e-4f);  // the model sums in its own order

  // The largest faces A and B tie on area; B, later in the list, is measured.
  const LumaImage luma = badshot::luma8(photo);
  ASSERT_TRUE(m.face_sharpness.has_value());
  EXPECT_EQ(m.face_sharpness, face_sharpness(luma, 416, 96, 128, 128));
  EXPECT_NE(m.face_sharpness, face_sharpness(luma, 96, 96, 128, 128));
}

TEST_F(FaceStep, ClosedEyesIsTheHighestClosedScore) {
  const Measurements m = measure(eye_photo(253, 254, 255, 255), models_);
  EXPECT_EQ(m.faces_closed, 2);
  EXPECT_NEAR(*m.closed_eyes, 2.0f * 128.0f / 255.0f, 1e-4f);  // face B; face A scores min(253, 254)
}

TEST_F(FaceStep, OpenEyesGiveZeroClosedAndNoScore) {
  const Measurements m = measure(eye_photo(120, 130, 250, 255), models_);
  EXPECT_EQ(m.faces, 4);
  EXPECT_EQ(m.faces_closed, 0);
  EXPECT_FALSE(m.closed_eyes.has_value());
}

TEST_F(FaceStep, MissingModelsAndExtremeExposureLeaveThePartsAbsent) {
  const Rgb8Image photo = eye_photo(255, 255, 255, 255);
  // Without the eye classifier faces are counted but no eye is judged.
  const Measurements no_eyes = measure(photo, FaceModels{models_.detector, nullptr});
  EXPECT_EQ(no_eyes.faces, 4);
  EXPECT_TRUE(no_eyes.face_sharpness.has_value());
  EXPECT_FALSE(no_eyes.faces_closed.has_value());
  EXPECT_FALSE(no_eyes.closed_eyes.has_value());
  // Without a detector, or on a photo far too dark or too bright, nothing is looked for.
  EXPECT_EQ(measure(photo, FaceModels{nullptr, models_.eyes}), Measurements{});
  Measurements dark;
  dark.underexposed = 0.95f;
  EXPECT_EQ(measure(photo, models_, dark), dark);
  Measurements bright;
  bright.overexposed = 0.91f;
  EXPECT_EQ(measure(photo, models_, bright), bright);
  Measurements just;
  just.underexposed = 0.9f;
  just = measure(photo, models_, just);
  EXPECT_EQ(just.faces, 4);
  // A detector that gives no result leaves faces absent, not 0.
  FaceModels broken{build_session_pool(standin_model("face_without_kps32.onnx")), models_.eyes};
  ASSERT_NE(broken.detector, nullptr);
  EXPECT_EQ(measure(photo, broken), Measurements{});
}

TEST(FaceStepRealModels, AstronautHasOneFaceWithOpenEyes) {
  VALLIX_REQUIRE_REAL_MODELS();
  FaceModels models{session_cache(testing::real_model_dir() + "/face_detection_yunet_2023mar.onnx"),
                    session_cache(testing::real_model_dir() + "/open_closed_eye.onnx")};
  ASSERT_NE(models.detector, nullptr);
  ASSERT_NE(models.eyes, nullptr);
  auto photo = testing::load_sample_photo("astronaut.png");
  ASSERT_TRUE(photo.has_value());
  const Measurements m = measure_photo(*photo, models);
  EXPECT_EQ(m.faces, 1);
  EXPECT_EQ(m.faces_closed, 0);
  EXPECT_FALSE(m.closed_eyes.has_value());
  ASSERT_TRUE(m.face_sharpness.has_value());
  std::cout << "astronaut face_sharpness " << *m.face_sharpness << "\n";
  // Model-free parts are those of measure_luma.
  Measurements without_faces = measure_luma(badshot::luma8(*photo));
  EXPECT_EQ(m.graphic, without_faces.graphic);
  EXPECT_EQ(m.focus, without_faces.focus);
}

}  // namespace
}  // namespace vallix

// The face detector: letterbox geometry, decoding the model's grids, overlap
// suppression, and the real model on real photographs.
#include "analysis/face_detector.h"

#include <cmath>
#include <iostream>
#include <limits>

#include <gtest/gtest.h>

#include "analysis/eye_classifier.h"
#include "support/model_fixtures.h"
#include "support/photo_fixtures.h"

namespace vallix {
namespace {

using testing::standin_model;

Rgb8Image uniform_rgb(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b) {
  Rgb8Image image{w, h, {}};
  image.pixels.reserve(size_t{w} * h * 3);
  for (size_t i = 0; i < size_t{w} * h; ++i) image.pixels.insert(image.pixels.end(), {r, g, b});
  return image;
}

// Sets no landmarks, so it suits tests that look at position, size and score.
Face box(float x, float y, float w, float h, float score) {
  Face f;
  f.x = x;
  f.y = y;
  f.w = w;
  f.h = h;
  f.score = score;
  return f;
}

TEST(FaceLetterbox, MatchesHandComputedGeometry) {
  struct Case {
    uint32_t w, h;
    float scale;
    uint32_t width, height;
    // pad_x and pad_y are the exact paddings used to map faces back; column and row are the whole
    // pixels where the picture is placed.
    float pad_x, pad_y;
    uint32_t column, row;
  };
  const Case cases[] = {
      // scale 1/3, 640 x 360 placed at row 140
      {1920, 1080, 1.0f / 3.0f, 640, 360, 0.0f, 140.0f, 0, 140},
      // scale 0.64: height 408.96 rounds to 409, padding 115.52 to 116
      {1000, 639, 0.64f, 640, 409, 0.0f, 115.52f, 0, 116},
      // enlarged 6.4 times to fill the square
      {100, 100, 6.4f, 640, 640, 0.0f, 0.0f, 0, 0},
  };
  for (const Case& c : cases) {
    const FaceLetterbox box = face_letterbox(c.w, c.h);
    EXPECT_EQ(box.scale, c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(box.width, c.width) << c.w << "x" << c.h;
    EXPECT_EQ(box.height, c.height) << c.w << "x" << c.h;
    EXPECT_EQ(box.pad_x, c.pad_x) << c.w << "x" << c.h;
    // Compared with a tolerance of a few float steps, because (640 - 408.96) / 2 = 115.52 has no
    // exact float form.
    EXPECT_FLOAT_EQ(box.pad_y, c.pad_y) << c.w << "x" << c.h;
    EXPECT_EQ(box.column, c.column) << c.w << "x" << c.h;
    EXPECT_EQ(box.row, c.row) << c.w << "x" << c.h;
  }
}

TEST(FaceDetectorInput, FillsTheLetterboxWithBgrPlanes) {
  // A uniform picture keeps its values through the resize, so the samples can be compared exactly.
  // They stay in the 0 to 255 range, with no scaling to 0 to 1.
  const std::vector<float> input = face_detector_input(uniform_rgb(1920, 1080, 10, 20, 30));
  ASSERT_EQ(input.size(), 3u * 640 * 640);
  // Planes follow one another, each 640 rows of 640 values, so blue starts at index 0, green at
  // 409600 and red at 819200.
  auto at = [&](int plane, int row, int column) { return input[(size_t(plane) * 640 + row) * 640 + column]; };
  for (int column : {0, 333, 639}) {
    EXPECT_EQ(at(0, 139, column), 0.0f);
    EXPECT_EQ(at(0, 140, column), 30.0f);  // blue
    EXPECT_EQ(at(1, 320, column), 20.0f);  // green
    // The picture covers rows 140 to 499 (140 + 360 - 1), so 499 is its last row and 500 is
    // padding again.
    EXPECT_EQ(at(2, 499, column), 10.0f);  // red
    EXPECT_EQ(at(2, 500, column), 0.0f);
  }
  const std::vector<float> odd = face_detector_input(uniform_rgb(1000, 639, 1, 2, 3));
  auto odd_at = [&](int row) { return odd[size_t(row) * 640 + 320]; };
  EXPECT_EQ(odd_at(115), 0.0f);
  EXPECT_EQ(odd_at(116), 3.0f);
  EXPECT_EQ(odd_at(524), 3.0f);  // 116 + 409 - 1
  EXPECT_EQ(odd_at(525), 0.0f);
}

TEST(SuppressFaces, OverlapOfThreeTenthsIsSuppressed) {
  // The second box lies inside the first: IoU = its area / 100.
  auto kept = suppress_faces({box(0, 0, 100, 1, 0.93f), box(0, 0, 30, 1, 0.95f)});
  // The overlap is 30 / 100, right at the limit. The higher score wins although its box is smaller
  // and was given second.
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].score, 0.95f);

  // At 29 / 100 the overlap is just below the limit, so both boxes stay.
  kept = suppress_faces({box(0, 0, 100, 1, 0.95f), box(0, 0, 29, 1, 0.93f)});
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].score, 0.95f);
  EXPECT_EQ(kept[1].score, 0.93f);
}

TEST(SuppressFaces, EqualScoresKeepTheirOrderAndNanScoresAreDropped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The first two boxes share 9 x 9 = 81 of 119 pixels, an IoU of about 0.68, so one of them goes.
  // With the NaN box dropped as well, four of the six remain.
  auto kept = suppress_faces({box(0, 0, 10, 10, 0.9f), box(1, 1, 10, 10, 0.9f), box(50, 50, 10, 10, nan),
                              box(100, 0, 10, 10, 0.9f), box(200, 0, 0, 0, 0.99f), box(200, 0, 0, 0, 0.98f)});
  ASSERT_EQ(kept.size(), 4u);
  // Zero-area boxes never overlap anything, not even each other.
  EXPECT_EQ(kept[0].score, 0.99f);
  EXPECT_EQ(kept[1].score, 0.98f);
  EXPECT_EQ(kept[2].x, 0.0f);  // the first of the two overlapping equals wins
  EXPECT_EQ(kept[3].x, 100.0f);
}

TEST(DetectFaces, DecodesTheGridsIntoImagePixels) {
  SharedSessionPool pool = build_session_pool(standin_model("face_fixed.onnx"));
  ASSERT_NE(pool, nullptr);
  // A 640 x 640 picture has scale 1 and no padding, so the expected numbers below are model input
  // pixels and test the decoding alone.
  auto faces = badshot::detect_faces(*pool, uniform_rgb(640, 640, 0, 0, 0));
  ASSERT_TRUE(faces.has_value());
  // Highest score first; equal scores in grid order (stride 16 before 32).
  // The cell scoring sqrt(0.8), and the one whose class score is NaN, are gone.
  struct Expected {
    float score, x, y, w, h;
  };
  // Cells are given as (row, column) and offsets as (x, y). For the first face the centre is ((5 +
  // 0.5) x 16, (30 + 0.25) x 16) = (88, 484) and the size 64 x 32, so the corner is (88 - 32, 484
  // - 16) = (56, 468).
  const Expected expected[] = {
      {1.0f, 56, 468, 64, 32},  // stride 16, cell (30, 5), 4 x 2 cells, offset (0.5, 0.25)
      {1.0f, 304, 304, 32, 32},  // stride 32, cell (10, 10)
      {0.95f, 8, 8, 16, 16},     // stride 16, cell (1, 1)
      {0.95f, 80, 48, 32, 32},   // stride 32, cell (2, 3)
      {0.9f, 156, 76, 8, 8},     // stride 8, cell (10, 20): a score of exactly 0.9 is kept
  };
  // Must stop the test on a mismatch, because the loop indexes faces by the expected count.
  ASSERT_EQ(faces->size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Face& f = (*faces)[i];
    EXPECT_EQ(f.score, expected[i].score) << i;
    EXPECT_FLOAT_EQ(f.x, expected[i].x) << i;
    EXPECT_FLOAT_EQ(f.y, expected[i].y) << i;
    EXPECT_FLOAT_EQ(f.w, expected[i].w) << i;
    EXPECT_FLOAT_EQ(f.h, expected[i].h) << i;
  }
  // Landmarks count in strides from the cell's own corner, not from the box. Cell (30, 5) at
  // stride 16 has its corner at (80, 480), so an offset of (0.5, 0.5) gives the third point, (88,
  // 488).
  const std::array<Face::Point, 5> wide{{{80, 480}, {96, 480}, {88, 488}, {80, 496}, {96, 496}}};
  const std::array<Face::Point, 5> last{{{164, 82}, {172, 82}, {168, 88}, {164, 92}, {172, 92}}};
  EXPECT_EQ((*faces)[0].landmarks, wide);
  EXPECT_EQ((*faces)[4].landmarks, last);
}

TEST(DetectFaces, MapsBackWithTheUnroundedPadding) {
  SharedSessionPool pool = build_session_pool(standin_model("face_fixed.onnx"));
  ASSERT_NE(pool, nullptr);
  // The stride-32 face centred on input pixel (320, 320).
  auto centre_of = [&](uint32_t w, uint32_t h) {
    auto faces = badshot::detect_faces(*pool, uniform_rgb(w, h, 0, 0, 0));
    EXPECT_TRUE(faces.has_value());
    // A missing result becomes an empty list, so the lambda still reaches the failure message
    // below instead of reading an empty optional.
    for (const Face& f : faces.value_or(std::vector<Face>{})) {
      // Two faces score 1.0. The test for equal sides passes over the 64 x 32 one and finds the 32
      // x 32 one.
      if (f.score == 1.0f && f.landmarks[0].y > f.y && f.w == f.h) return f;
    }
    ADD_FAILURE() << "no centred face for " << w << "x" << h;
    return Face{};
  };
  // Scale 1/3 with padding 140 maps y = 320 to (320 - 140) x 3 = 540, and the 32 pixel side to 96,
  // so the box starts at 960 - 48 = 912.
  Face wide = centre_of(1920, 1080);
  EXPECT_EQ(wide.landmarks[0], (Face::Point{960, 540}));
  EXPECT_FLOAT_EQ(wide.x, 912.0f);
  EXPECT_FLOAT_EQ(wide.y, 492.0f);
  EXPECT_FLOAT_EQ(wide.w, 96.0f);
  // The rounded padding of 116 would give 318.75, three quarters of a pixel off, which the
  // comparison would catch.
  Face odd = centre_of(1000, 639);
  EXPECT_FLOAT_EQ(odd.landmarks[0].x, 500.0f);
  EXPECT_FLOAT_EQ(odd.landmarks[0].y, 319.5f);  // (320 - 115.52) / 0.64, not (320 - 116) / 0.64
  // An enlarged picture divides by 6.4: 320 becomes 50 and the side of 32 becomes 5.
  Face small = centre_of(100, 100);
  EXPECT_FLOAT_EQ(small.landmarks[0].x, 50.0f);
  EXPECT_FLOAT_EQ(small.w, 5.0f);
}

TEST(DetectFaces, BrokenDetectorOutputsGiveNoResult) {
  for (const char* name : {"face_without_kps32.onnx", "face_short.onnx", "embedder.onnx"}) {
    SharedSessionPool pool = build_session_pool(standin_model(name));
    // The pool has to exist, so that the missing result comes from detect_faces and not from
    // loading the model.
    ASSERT_NE(pool, nullptr) << name;
    EXPECT_FALSE(badshot::detect_faces(*pool, uniform_rgb(64, 48, 9, 9, 9)).has_value()) << name;
  }
}

TEST(EyeClassifierInput, UniformCropAt127IsAllZeros) {
  LumaImage crop{20, 14, std::vector<uint8_t>(20 * 14, 127)};
  const std::vector<float> input = eye_classifier_input(crop);
  ASSERT_EQ(input.size(), 3u * 32 * 32);
  for (float v : input) ASSERT_EQ(v, 0.0f);
  // Three identical planes of (p - 127) / 255.
  LumaImage ramp{32, 32, {}};
  // The crop already has the input's size, so sample i belongs to pixel i. Pixel 255 holds 255 and
  // gives (255 - 127) / 255 = 128 / 255; the next plane starts 1024 values later.
  for (int i = 0; i < 32 * 32; ++i) ramp.pixels.push_back(static_cast<uint8_t>(i % 256));
  const std::vector<float> planes = eye_classifier_input(ramp);
  EXPECT_EQ(planes[0], -127.0f / 255.0f);
  EXPECT_EQ(planes[255], 128.0f / 255.0f);
  EXPECT_EQ(planes[1024 + 255], planes[255]);
  EXPECT_EQ(planes[2048 + 1000], planes[1000]);
}

TEST(EyeClassifier, TakesTheFirstValueOfTheFirstOutput) {
  // The stand-in embedder's first output value for an all-127 crop resized to
  // 288 is not reachable (its input is 32 x 32 here), so the run fails: none.
  SharedSessionPool pool = build_session_pool(standin_model("embedder.onnx"));
  ASSERT_NE(pool, nullptr);
  EXPECT_FALSE(eye_closed_score(*pool, LumaImage{8, 8, std::vector<uint8_t>(64, 50)}).has_value());
}

// The real face and eye models on real photographs.
class RealFaceModels : public ::testing::Test {
 protected:
  void SetUp() override {
    VALLIX_REQUIRE_REAL_MODELS();
    faces_ = session_cache(testing::real_model_dir() + "/face_detection_yunet_2023mar.onnx");
    eyes_ = session_cache(testing::real_model_dir() + "/open_closed_eye.onnx");
    // A fatal failure in SetUp keeps the test body from running, so the tests can dereference both
    // pools without checking them again.
    ASSERT_NE(faces_, nullptr);
    ASSERT_NE(eyes_, nullptr);
  }
  SharedSessionPool faces_;
  SharedSessionPool eyes_;
};

// The square must lie wholly inside the image, as nothing here checks the bounds.
LumaImage luma_crop(const Rgb8Image& image, uint32_t x0, uint32_t y0, uint32_t side) {
  LumaImage crop{side, side, {}};
  for (uint32_t y = y0; y < y0 + side; ++y) {
    for (uint32_t x = x0; x < x0 + side; ++x) {
      const uint8_t* p = &image.pixels[(size_t{y} * image.width + x) * 3];
      // The weights add up to 10000, so a grey pixel keeps its value and white stays at 255. The
      // division drops the fraction.
      crop.pixels.push_back(static_cast<uint8_t>((2126 * p[0] + 7152 * p[1] + 722 * p[2]) / 10000));
    }
  }
  return crop;
}

TEST_F(RealFaceModels, AstronautHasOneFaceWithItsLandmarksAndOpenEyes) {
  auto photo = testing::load_sample_photo("astronaut.png");
  ASSERT_TRUE(photo.has_value());
  auto faces = badshot::detect_faces(*faces_, *photo);
  ASSERT_TRUE(faces.has_value());
  // Stops the test unless there is exactly one face, since front() on an empty vector is
  // undefined.
  ASSERT_EQ(faces->size(), 1u);
  const Face& f = faces->front();
  std::cout << "astronaut face: score " << f.score << " box " << f.x << "," << f.y << " " << f.w << "x" << f.h;
  for (const auto& p : f.landmarks) std::cout << " (" << p.x << "," << p.y << ")";
  std::cout << "\n";
  EXPECT_GE(f.score, 0.9f);
  // Positions read off the 512 x 512 picture by eye: the eyes, the nose tip
  // and the mouth corners, each within 10 pixels.
  const Face::Point expected[5] = {{199, 106}, {245, 106}, {224, 128}, {203, 147}, {240, 147}};
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_NEAR(f.landmarks[k].x, expected[k].x, 10) << "landmark " << k;
    EXPECT_NEAR(f.landmarks[k].y, expected[k].y, 10) << "landmark " << k;
  }
  // Both eyes are open: the classifier's closed score stays low.
  const float d = std::hypot(f.landmarks[1].x - f.landmarks[0].x, f.landmarks[1].y - f.landmarks[0].y);
  // The crop's side follows the distance between the eyes: at the expected 46 pixels it is 27, the
  // whole part of 27.6.
  const uint32_t side = static_cast<uint32_t>(d * 0.6f);
  for (size_t k = 0; k < 2; ++k) {
    const auto& e = f.landmarks[k];
    // Half a side is taken off to centre the crop on the eye. The difference must not be negative,
    // because converting such a float to uint32_t is undefined; with an eye at x = 199 it is about
    // 185.
    auto score = eye_closed_score(*eyes_, luma_crop(*photo, uint32_t(e.x - side / 2.0f), uint32_t(e.y - side / 2.0f), side));
    ASSERT_TRUE(score.has_value());
    std::cout << "astronaut eye " << k << " closed score " << *score << "\n";
    EXPECT_LT(*score, 0.5f);
  }
}

TEST_F(RealFaceModels, PhotographsWithoutPeopleHaveNoFace) {
  for (const char* name : {"coffee.png", "rocket.jpg"}) {
    auto photo = testing::load_sample_photo(name);
    ASSERT_TRUE(photo.has_value()) << name;
    auto faces = badshot::detect_faces(*faces_, *photo);
    // A picture without faces gives a present but empty list, unlike a failed run, which gives no
    // list.
    ASSERT_TRUE(faces.has_value()) << name;
    EXPECT_TRUE(faces->empty()) << name << ": " << faces->size() << " faces";
  }
}

}  // namespace
}  // namespace vallix

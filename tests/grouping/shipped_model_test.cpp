// The similarity model shipped in models/: its tensor contract, and the
// distances it gives on two real photographs (tests/grouping/photos, from
// Debian's mate-backgrounds, which the model was not trained on).
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/embedding.h"
#include "analysis/model_runtime.h"
#include "decoding/decode_image.h"
#include "grouping/similarity_session.h"
#include "scan/embed_image.h"
#include "test_images.h"

namespace vallix {
namespace {

const std::string kModel = std::string(VALLIX_SOURCE_DIR) + "/models/sscd_disc_mixup_fp16.onnx";
const std::string kPhotos = std::string(VALLIX_SOURCE_DIR) + "/tests/grouping/photos/";

// The runtime must be initialised before the pool is built. Callers have to test the result before
// using it.
SharedSessionPool shipped_pool() {
  init_model_runtime();
  return build_session_pool(kModel);
}

// The declared dimensions of the first input or output of the pool's first session.
std::vector<int64_t> declared_dims(const SessionPool& pool, bool input) {
  const OrtApi& api = *ort_api();
  OrtTypeInfo* type_info = nullptr;
  const OrtTensorTypeAndShapeInfo* info = nullptr;
  size_t rank = 0;
  std::vector<int64_t> dims;
  OrtSession* session = pool.sessions.front()->session;
  // The chain stops at the first failing call, so an empty result means that the shape could not
  // be read.
  if (ort_ok(api, input ? api.SessionGetInputTypeInfo(session, 0, &type_info)
                        : api.SessionGetOutputTypeInfo(session, 0, &type_info)) &&
      ort_ok(api, api.CastTypeInfoToTensorInfo(type_info, &info)) && ort_ok(api, api.GetDimensionsCount(info, &rank))) {
    // GetDimensions fills a buffer supplied by the caller, which is why the rank is asked for
    // first.
    dims.resize(rank);
    if (!ort_ok(api, api.GetDimensions(info, dims.data(), rank))) dims.clear();
  }
  // `info` points into `type_info` and is not released itself, so this must come after its last
  // use.
  if (type_info) api.ReleaseTypeInfo(type_info);
  return dims;
}

// One minus the dot product is the cosine distance only for vectors of length 1: 0 for the same
// direction, 1 for perpendicular ones. `b` must be at least as long as `a`.
float distance(const Embedding& a, const Embedding& b) {
  float dot = 0;
  for (size_t i = 0; i < a.size(); ++i) dot += a[i] * b[i];
  return 1.0f - dot;
}

Rgb8Image photo(const std::string& name) {
  auto decoded = decode_image_by_extension(kPhotos + name);
  // ASSERT cannot be used in a function that returns a value, so a failed decode is recorded here
  // and yields an empty image.
  EXPECT_TRUE(decoded) << name;
  return decoded ? to_rgb8(std::move(decoded->image)) : Rgb8Image{};
}

TEST(ShippedSimilarityModel, KeepsTheTensorContract) {
  SharedSessionPool pool = shipped_pool();
  ASSERT_TRUE(pool) << kModel;
  EXPECT_TRUE(usable_similarity_model(*pool));
  // ONNX Runtime reports a dynamic dimension as -1, so this also demands a fixed input shape.
  EXPECT_EQ(declared_dims(*pool, true), (std::vector<int64_t>{1, 3, 288, 288}));
  EXPECT_TRUE(load_similarity_model_file(kModel));

  const auto embedding = embed_image(*pool, kPhotos + "freshflower.jpg", 0);
  ASSERT_TRUE(embedding);
  ASSERT_GE(embedding->size(), 64u);
  float length = 0;
  for (float v : *embedding) {
    ASSERT_TRUE(std::isfinite(v));
    length += v * v;
  }
  // The sum is the squared length, which is 1 exactly when the length is, so no root is needed.
  EXPECT_NEAR(length, 1.0f, 1e-4f);
}

TEST(ShippedSimilarityModel, TellsCopiesAndCropsFromOtherPhotographs) {
  SharedSessionPool pool = shipped_pool();
  ASSERT_TRUE(pool);
  const Rgb8Image freshflower = photo("freshflower.jpg");
  const Rgb8Image storm = photo("storm.jpg");
  ASSERT_GT(freshflower.width, 100u);
  auto embed = [&](const Rgb8Image& image) { return embed_decoded(*pool, DecodedImage(image)).value_or(Embedding{}); };
  const Embedding whole = embed(freshflower);
  ASSERT_FALSE(whole.empty());

  const uint32_t w = freshflower.width, h = freshflower.height;
  // Cuts 15 percent off each side, leaving about 49 percent of the area. Multiplying before
  // dividing keeps precision: a width of 1999 gives an offset of 299, where dividing first would
  // give 285.
  const Embedding centre = embed(testing::crop(freshflower, w * 15 / 100, h * 15 / 100, w * 70 / 100, h * 70 / 100));
  const Embedding half = embed(testing::bilinear_resize(freshflower, w / 2, h / 2));
  EXPECT_LE(distance(whole, centre), 0.25f);
  EXPECT_LE(distance(whole, half), 0.05f);
  // Copies stay within 0.25 and another photograph lies beyond 0.3, so a limit between the two
  // separates them, even for the crop.
  EXPECT_GT(distance(whole, embed(storm)), 0.3f);
  EXPECT_GT(distance(centre, embed(storm)), 0.3f);
}

}  // namespace
}  // namespace vallix

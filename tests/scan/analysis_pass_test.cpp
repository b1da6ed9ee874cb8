// The one-walk analysis of a file gives exactly what the whole-image
// functions give for its upright picture, whichever road the file takes:
// streamed from the JPEG decoder, held whole in 8-bit RGB, or held whole in
// another layout; with and without the face models.
#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/blur_score.h"
#include "analysis/difference_hash.h"
#include "analysis/dominant_colour.h"
#include "analysis/face_measurements.h"
#include "support/image_file_fixtures.h"
#include "pipeline_fixtures.h"
#include "scan/analyse_file.h"
#include "decoding/decode_image.h"
#include "decoding/orientation.h"
#include "support/model_fixtures.h"
#include "support/photo_fixtures.h"
#include "support/test_app.h"

namespace vallix {
namespace {

using namespace vallix::testing;

// What each analysis gives when handed the whole upright picture.
AnalysisResult whole_image_result(const std::string& path, const FaceModels& models) {
  auto decoded = decode_image_by_extension(path);
  EXPECT_TRUE(decoded) << path;
  const DecodedImage image = apply_orientation(std::move(decoded->image), read_exif_orientation(path));
  AnalysisResult expected;
  expected.blur = blur_measure(to_luma8(image));
  const Rgb8Image rgb = to_rgb8(image);
  expected.phash = difference_hash(rgb);
  expected.turned = turned_hashes(rgb);
  expected.colour = colour::dominant_colour(rgb);
  expected.measurements = measure_photo(rgb, models);
  if (needs_grid_preview(path)) expected.grid_jpeg = encode_grid_jpeg(image);
  expected.thumb_jpeg = encode_thumb_jpeg(image);
  expected.dims = std::make_pair(image.width, image.height);
  return expected;
}

void expect_same(const AnalysisResult& got, const AnalysisResult& want, const std::string& what) {
  EXPECT_EQ(got.phash, want.phash) << what;
  EXPECT_EQ(got.turned, want.turned) << what;
  EXPECT_EQ(got.blur, want.blur) << what;
  EXPECT_EQ(got.colour, want.colour) << what;
  EXPECT_EQ(got.measurements, want.measurements) << what;
  EXPECT_EQ(got.grid_jpeg, want.grid_jpeg) << what;
  EXPECT_EQ(got.thumb_jpeg, want.thumb_jpeg) << what;
  EXPECT_EQ(got.dims, want.dims) << what;
}

TEST(AnalysisPass, EveryRoadGivesTheWholeImageResults) {
  ScanHome home;
  struct Case {
    std::string name;
    uint32_t width, height;
    std::string options;
  };
  const Case cases[] = {
      {"wide.jpg", 1500, 1100, "-quality 90"},                // streamed, capped copies resized
      {"narrow.jpg", 900, 700, "-quality 90"},                // streamed, kept whole for blur and focus
      {"turned.jpg", 1500, 1100, "-quality 90"},              // held whole, turned first (below)
      {"grey.jpg", 1300, 900, "-colorspace Gray"},            // 8-bit luma layout
      {"cmyk.jpg", 1100, 800, "-colorspace CMYK"},            // streamed, each row made RGB first
      {"progressive.jpg", 1000, 700, "-interlace JPEG"},      // streamed once every scan is read
      {"truncated.jpg", 1200, 900, "-quality 95"},            // streamed; cut short below (decoded grey)
      {"small.jpg", 300, 200, ""},                            // thumbnail is the picture itself
      {"alpha.png", 700, 500, "-alpha set -channel A -evaluate set 60% +channel"},  // RGBA
      {"deep.png", 800, 600, "-depth 16"},                    // 16-bit
      {"scan.tif", 2000, 1500, ""},                           // grid preview shrunk by the walk
      {"tiny.tif", 1200, 900, ""},                            // grid preview is the picture itself
  };
  const FaceModels none;
  for (const Case& c : cases) {
    const std::string path = home.photo(c.name, c.width, c.height, "plasma:", c.options);
    if (c.name == "truncated.jpg") {
      const std::string bytes = read_file(path);
      home.dir.write("photos/truncated.jpg", bytes.substr(0, bytes.size() * 6 / 10));
    }
    if (c.name == "turned.jpg") {
      ASSERT_TRUE(run("exiftool -q -q -overwrite_original -Orientation#=6 " + quote(path)));
      ASSERT_EQ(read_exif_orientation(path), 6);
    }
    expect_same(analyse_file(path, nullptr), whole_image_result(path, none), c.name);
  }
}

TEST(AnalysisPass, StreamedPhotoWithFacesMatchesTheWholeImage) {
  VALLIX_REQUIRE_REAL_MODELS();
  auto astronaut = load_sample_photo("astronaut.png");
  if (!astronaut) GTEST_SKIP() << "no sample photographs";
  ScanHome home;
  const std::string png = home.photos() + "/astronaut.png";
  ASSERT_TRUE(save_png(*astronaut, png));
  const std::string jpeg = home.photos() + "/astronaut.jpg";
  ASSERT_TRUE(run("convert " + quote(png) + " -quality 92 " + quote(jpeg)));

  TestApp app(std::filesystem::path(real_model_dir()).parent_path().string());
  const FaceModels models = locate_face_models(app.app);
  ASSERT_TRUE(models.detector);
  const AnalysisResult got = analyse_file(jpeg, &models);
  EXPECT_EQ(got.measurements.faces, 1);
  expect_same(got, whole_image_result(jpeg, models), "astronaut.jpg");
}

}  // namespace
}  // namespace vallix

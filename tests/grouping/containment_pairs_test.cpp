#include "grouping/containment_pairs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "decoding/decode_image.h"
#include "grouping/containment.h"
#include "support/temp_dir.h"
#include "test_images.h"

namespace vallix {
namespace {

using testing::crop;
using testing::save_bmp;
using testing::TempDir;
using testing::textured_image;
using testing::turned_clockwise;

// The straightforward decision: decode both pictures for the pair, test both
// ways, confirm when the larger score reaches the limit.
std::optional<float> pair_score(const std::string& a_path, const std::string& b_path) {
  auto a = decode_image_by_extension(a_path);
  auto b = decode_image_by_extension(b_path);
  if (!a || !b) return std::nullopt;
  return std::max(contained::is_contained(a->image, b->image), contained::is_contained(b->image, a->image));
}

TEST(ContainmentPairs, BlocksDecideAsThePlainPairTest) {
  TempDir dir;
  const Rgb8Image photo = textured_image(240, 180, 1, 30);
  const Rgb8Image other = textured_image(240, 180, 2, 30);
  const Rgb8Image pictures[] = {
      photo,
      crop(photo, 60, 45, 120, 90),
      turned_clockwise(crop(photo, 10, 0, 200, 180)),
      other,
      crop(other, 0, 0, 160, 120),
      textured_image(120, 200, 4),
      crop(photo, 100, 20, 130, 150),
      textured_image(500, 90, 6),
  };
  std::vector<std::string> paths;
  for (size_t i = 0; i < std::size(pictures); ++i) {
    paths.push_back(dir / ("p" + std::to_string(i) + ".bmp"));
    ASSERT_TRUE(save_bmp(pictures[i], paths.back()));
  }
  paths.push_back(dir / "broken.bmp");
  dir.write("broken.bmp", "BM not really");
  // Positions with gaps (photos taking part in no pair) and every pair but a few.
  std::vector<std::string_view> images(2 * paths.size());
  for (size_t i = 0; i < paths.size(); ++i) images[2 * i + 1] = paths[i];
  std::vector<ContentPair> pairs;
  std::vector<std::optional<float>> scores;
  for (size_t i = 0; i < paths.size(); ++i)
    for (size_t j = i + 1; j < paths.size(); ++j)
      if ((i + j) % 5 != 3) {
        pairs.push_back({2 * i + 1, 2 * j + 1, 0.1f});
        scores.push_back(pair_score(paths[i], paths[j]));
      }
  ASSERT_TRUE(scores[0] && *scores[0] >= 0.6f);  // the crop is found

  // The limit at 0.6, at a pair's exact score and just above it; the memory
  // enough for all, or so small that every photo is a block of its own.
  for (float limit : {0.6f, *scores[1], std::nextafter(*scores[1], 2.0f)}) {
    for (size_t memory : {kContainmentMemory, size_t{1}}) {
      const std::vector<char> confirmed = confirm_containment(images, pairs, limit, memory);
      ASSERT_EQ(confirmed.size(), pairs.size());
      for (size_t k = 0; k < pairs.size(); ++k)
        EXPECT_EQ(confirmed[k] != 0, scores[k] && *scores[k] >= limit)
            << pairs[k].lower << "-" << pairs[k].higher << " limit " << limit << " memory " << memory;
    }
  }
  EXPECT_TRUE(confirm_containment(images, {}, 0.6f).empty());
}

}  // namespace
}  // namespace vallix

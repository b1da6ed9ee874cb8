/*
 * Checks how judge_bad_shots turns stored measurements into findings. Records are built with
 * chosen scores, judged as one set, and the returned photos are read by index, since they keep the
 * order of the records. The blur limits come from the whole set, so adding or changing one record
 * can shift the result of others. Most tests start from the scores 1 to 100, where the 5th
 * percentile is 5 and the median 50.
 */
#include "grouping/bad_shots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/photo_json.h"
#include "record_builder.h"

namespace vallix {
namespace {

using testing::record_at;

// Score b lands at index b - from, so with from = 1 the photo at index i has the score i + 1.
std::vector<Record> with_blur_scores(int from, int to) {
  std::vector<Record> records;
  for (int b = from; b <= to; ++b) {
    records.push_back(record_at("/p/" + std::to_string(b) + ".jpg"));
    records.back().photo.blur = b;
  }
  return records;
}

std::string bad_shot_json(const Photo& p) {
  std::string out;
  serialize_photo(p, out);
  const size_t at = out.find("\"bad_shot\":");
  // The 11 skips the key with its colon, and the length runs up to and including the first closing
  // brace. That works as long as the object has no nested one.
  return out.substr(at + 11, out.find('}', at) - at - 10);
}

// The position is q x (n - 1), rounded down, in the sorted values. For 100 values, 0.05 x 99 =
// 4.95 gives position 4, the value 5. The input need not be sorted, and an empty list gives 0.
TEST(BadShots, PercentilesTakeTheLowerPosition) {
  EXPECT_EQ(percentile({}, 0.05), 0.0);
  EXPECT_EQ(percentile({5, 1, 3, 2}, 0.5), 2.0);  // the lower middle value
  std::vector<double> hundred;
  for (int i = 100; i >= 1; --i) hundred.push_back(i);
  EXPECT_EQ(percentile(hundred, 0.05), 5.0);
  EXPECT_EQ(percentile(hundred, 0.5), 50.0);
}

TEST(BadShots, BlurScoresOneToHundred) {
  const std::vector<Photo> photos = judge_bad_shots(with_blur_scores(1, 100));
  // The score is 1 - blur / median, so blur 1 gives 1 - 1/50 = 0.98. Blur 5 equals the 5th
  // percentile and is not below it, so it gets none.
  const char* expected[] = {"{\"blur\":0.98}", "{\"blur\":0.96}", "{\"blur\":0.94}", "{\"blur\":0.92}", "{}"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bad_shot_json(photos[i]), expected[i]) << i + 1;
  for (size_t i = 4; i < photos.size(); ++i) EXPECT_FALSE(photos[i].bad_shot.blur) << i + 1;
}

TEST(BadShots, TwentyScoresOrFewerJudgeNobodyByBlur) {
  // With 20 scores, 0.05 x 19 = 0.95 rounds down to position 0: the limit is the smallest score
  // itself, and nothing lies below it.
  for (const Photo& p : judge_bad_shots(with_blur_scores(1, 20))) EXPECT_FALSE(p.bad_shot.blur);
  // The 21st score makes the second smallest the 5th percentile.
  EXPECT_TRUE(judge_bad_shots(with_blur_scores(1, 21))[0].bad_shot.blur);
}

TEST(BadShots, ValuesThatAreNotFiniteStayOutOfTheStatistics) {
  std::vector<Record> records = with_blur_scores(1, 100);
  for (int i = 0; i < 30; ++i) {
    records.push_back(record_at("/p/nan" + std::to_string(i) + ".jpg"));
    // Odd entries are NaN, even ones minus infinity. If the infinities were counted, they would
    // pull the 5th percentile down to minus infinity and the first photo would no longer be
    // flagged.
    records.back().photo.blur = i % 2 ? std::numeric_limits<double>::quiet_NaN() : -std::numeric_limits<double>::infinity();
  }
  const std::vector<Photo> photos = judge_bad_shots(records);
  EXPECT_EQ(photos[0].bad_shot.blur, 0.98f);
  EXPECT_FALSE(photos[4].bad_shot.blur);
  EXPECT_FALSE(photos[101].bad_shot.blur);  // NaN is never below the percentile
}

TEST(BadShots, FocusDecidesWhenMeasured) {
  std::vector<Record> records = with_blur_scores(1, 100);
  // A measured focus overrules the blur score in both directions: it clears the blurriest photo
  // and flags index 50, whose blur of 51 is far above the limit.
  records[0].photo.measurements.focus = 0.3;    // the lowest blur score, but in focus
  records[50].photo.measurements.focus = 0.11;  // sharp by blur, soft by focus
  records[60].photo.measurements.focus = 0.0;
  records[70].photo.measurements.focus = 0.22;
  const std::vector<Photo> photos = judge_bad_shots(records);
  EXPECT_FALSE(photos[0].bad_shot.blur);
  EXPECT_EQ(photos[50].bad_shot.blur, 0.75f);
  EXPECT_EQ(photos[60].bad_shot.blur, 1.0f);
  EXPECT_FALSE(photos[70].bad_shot.blur);
}

TEST(BadShots, FaceAndSoftShareRules) {
  std::vector<Record> records = with_blur_scores(1, 100);
  // Photos with a face but no blur score set the face statistics: with the
  // two faces below, p5 is 5 and the median 50.
  for (int f = 1; f <= 100; ++f) {
    // These records leave the blur statistics untouched, so the base scores stay as in the plain 1
    // to 100 set.
    records.push_back(record_at("/p/face" + std::to_string(f) + ".jpg"));
    records.back().photo.measurements.face_sharpness = f;
  }
  records[0].photo.measurements.face_sharpness = 50;  // a sharp face: not blurry
  records[1].photo.measurements.face_sharpness = 1;   // face score 0.98 beats base 0.96
  records[2].photo.measurements.soft_share = 0.5f;    // too little is soft: not blurry
  records[3].photo.measurements.soft_share = 0.7f;    // exactly 0.7f counts
  const std::vector<Photo> photos = judge_bad_shots(records);
  EXPECT_FALSE(photos[0].bad_shot.blur);
  EXPECT_EQ(photos[1].bad_shot.blur, 0.98f);
  EXPECT_FALSE(photos[2].bad_shot.blur);
  // Blur 4 gives 46/50 = 0.92, scaled by the soft share to about 0.644. The cast to float before
  // multiplying matters for the exact comparison.
  EXPECT_EQ(photos[3].bad_shot.blur, static_cast<float>(46.0 / 50) * 0.7f);

  records[3].photo.measurements.soft_share = std::nextafter(0.7f, 0.0f);
  EXPECT_FALSE(judge_bad_shots(records)[3].bad_shot.blur);
}

TEST(BadShots, GraphicsVideosAndCopiedFindings) {
  std::vector<Record> records = with_blur_scores(1, 100);
  // This reference points into records, so nothing may be appended while it is in use.
  Measurements& m = records[0].photo.measurements;
  m.graphic = true;
  m.closed_eyes = 0.9f;
  m.underexposed = 0.1f;
  m.overexposed = 0.2f;
  m.faces = 3;
  m.faces_closed = 1;
  records[1].photo.video = true;
  records[1].photo.bad_shot.faces = 7;  // a video comes back as stored
  const std::vector<Photo> photos = judge_bad_shots(records);
  // The lowest blur score would give 0.98, but a graphic gets no blur finding; the other findings
  // are copied across unchanged.
  EXPECT_EQ(photos[0].bad_shot, (BadShot{std::nullopt, 0.9f, 0.1f, 0.2f, 3, 1}));
  EXPECT_EQ(photos[1], records[1].photo);
  EXPECT_EQ(bad_shot_json(photos[50]), "{}");
}

}  // namespace
}  // namespace vallix

#include "grouping/containment.h"
#include "grouping/containment_bound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "test_images.h"

namespace vallix {
namespace {

using namespace vallix::contained;
using testing::crop;
using testing::negated;
using testing::textured_image;
using testing::turned_clockwise;
using testing::uniform_image;

// The score of one placement, as plainly as it can be written.
float plain_score(const WorkingImage& a, const WorkingImage& t, float mt, float vt, uint32_t x0, uint32_t y0) {
  const float n = static_cast<float>(t.values.size());
  float sw = 0.0f;
  for (uint32_t r = 0; r < t.height; ++r)
    for (uint32_t c = 0; c < t.width; ++c) sw += a.values[(y0 + r) * a.width + x0 + c];
  const float mw = sw / n;
  float num = 0.0f, vw = 0.0f;
  for (uint32_t r = 0; r < t.height; ++r) {
    for (uint32_t c = 0; c < t.width; ++c) {
      const float w = a.values[(y0 + r) * a.width + x0 + c] - mw;
      num += (t.values[r * t.width + c] - mt) * w;
      vw += w * w;
    }
  }
  const float product = vw * vt;
  return product > 0.0f ? num / std::sqrt(product) : 0.0f;
}

// The template's mean and sum of squared differences from it.
std::pair<float, float> mean_and_spread(const WorkingImage& t) {
  const float n = static_cast<float>(t.values.size());
  float st = 0.0f;
  for (float v : t.values) st += v;
  const float mt = st / n;
  float vt = 0.0f;
  for (float v : t.values) vt += (v - mt) * (v - mt);
  return {mt, vt};
}

// The one-placement-at-a-time loop.
float plain_best(const WorkingImage& a, const WorkingImage& t) {
  if (t.values.empty() || t.height > a.height || t.width > a.width) return 0.0f;
  const auto [mt, vt] = mean_and_spread(t);
  if (!(vt > 0.0f)) return 0.0f;
  float best = 0.0f;
  for (uint32_t y0 = 0; y0 + t.height <= a.height; ++y0) {
    for (uint32_t x0 = 0; x0 + t.width <= a.width; ++x0) {
      const float score = plain_score(a, t, mt, vt, x0, y0);
      if (score > best) best = score;
    }
  }
  return best;
}

TEST(Containment, TemplateWidthsAndHeights) {
  EXPECT_EQ(template_widths(), (std::array<uint32_t, 6>{64, 58, 51, 45, 38, 32}));
  EXPECT_EQ(working_height(640, 100, 64), 10u);
  EXPECT_EQ(working_height(640, 10, 32), 8u);    // 0.5 rounds to 1, raised to 8
  EXPECT_EQ(working_height(256, 192, 58), 44u);  // 43.5 rounds away from zero
  EXPECT_EQ(working_height(100, 100, 51), 51u);
}

TEST(Containment, WorkingImageIsBlurredGradientWithZeroBorder) {
  // A vertical step edge: the gradient peaks on the edge and is 0 in the flat parts.
  Rgb8Image step{16, 16, {}};
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x = 0; x < 16; ++x) step.pixels.insert(step.pixels.end(), 3, x < 8 ? 0 : 200);
  const auto w = working_image(step, 16);
  ASSERT_TRUE(w);
  ASSERT_EQ(w->width, 16u);
  ASSERT_EQ(w->height, 16u);
  for (uint32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(w->values[i], 0.0f);
    EXPECT_EQ(w->values[15 * 16 + i], 0.0f);
    EXPECT_EQ(w->values[i * 16], 0.0f);
    EXPECT_EQ(w->values[i * 16 + 15], 0.0f);
  }
  // Blurred row: 0 0 .. 0 48 152 200 ..: taps 0.238994, 0.522011, 0.238994.
  const float* row = &w->values[5 * 16];
  EXPECT_EQ(row[3], 0.0f);
  EXPECT_EQ(row[7], 152.0f);  // 152 - 0
  EXPECT_EQ(row[8], 152.0f);  // 200 - 48
  EXPECT_EQ(row[6], 48.0f);
  EXPECT_EQ(row[12], 0.0f);
  EXPECT_FALSE(working_image(DecodedImage(Rgb8Image{0, 5, {}}), 64));
}

TEST(Containment, LanesScoreExactlyAsThePlainLoop) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> value(0.0f, 300.0f);
  for (uint32_t th : {8u, 20u, 37u}) {
    WorkingImage a{64, 48, {}};
    for (int i = 0; i < 64 * 48; ++i) a.values.push_back(value(rng));
    for (uint32_t tw : {64u, 45u, 32u, 9u}) {
      WorkingImage t{tw, th, {}};
      for (uint32_t i = 0; i < tw * th; ++i) t.values.push_back(value(rng));
      // Plant the template so that some placement scores near 1.
      for (uint32_t r = 0; r < th; ++r)
        for (uint32_t c = 0; c < tw; ++c) a.values[(r + 3) * 64 + c + (64 - tw) / 2] = t.values[r * tw + c] * 0.5f + 1;
      EXPECT_EQ(best_placement_score(a, t), plain_best(a, t)) << tw << "x" << th;
    }
  }
}

struct Case {
  const char* name;
  Rgb8Image a;
  Rgb8Image b;
  float at_least;
  float at_most;
};

TEST(Containment, Scores) {
  const Rgb8Image photo = textured_image(256, 192, 1, 20);
  const Rgb8Image other = textured_image(256, 192, 12);
  const Case cases[] = {
      {"itself", photo, photo, 0.999f, 1.001f},
      {"quarter turn", photo, turned_clockwise(photo), 0.999f, 1.001f},
      {"half-size centre crop", photo, crop(photo, 64, 48, 128, 96), 0.9f, 1.001f},
      {"negative", photo, negated(photo), 0.95f, 1.001f},
      {"uniform b", photo, uniform_image(200, 150, 90, 120, 30), 0.0f, 0.0f},
      {"uniform a", uniform_image(256, 192, 10, 10, 10), photo, 0.0f, 0.0f},
      {"panorama a, square b", textured_image(640, 100, 3), crop(photo, 0, 0, 150, 150), 0.0f, 0.0f},
      {"another picture", photo, crop(other, 64, 48, 128, 96), 0.0f, 0.6f},
  };
  for (const Case& c : cases) {
    const float score = is_contained(c.a, c.b);
    EXPECT_GE(score, c.at_least) << c.name;
    EXPECT_LE(score, c.at_most) << c.name;
  }
  EXPECT_EQ(is_contained(DecodedImage(Rgb8Image{0, 0, {}}), photo), 0.0f);
  EXPECT_EQ(is_contained(photo, DecodedImage(Rgb8Image{0, 3, {}})), 0.0f);
}

TEST(Containment, NeverBelowZero) {
  // A template that correlates negatively everywhere: a single bright dot in
  // a dark field against a field that is bright but for one dot.
  WorkingImage a{64, 16, std::vector<float>(64 * 16, 100.0f)};
  a.values[8 * 64 + 30] = 0.0f;
  WorkingImage t{64, 16, std::vector<float>(64 * 16, 0.0f)};
  t.values[8 * 64 + 30] = 100.0f;
  EXPECT_EQ(best_placement_score(a, t), 0.0f);
}

TEST(Containment, PreparedPicturesScoreAsTheImages) {
  // Pictures of several proportions, so that some templates fit only the
  // taller partners and some orientations not at all.
  const Rgb8Image photo = textured_image(256, 192, 1, 20);
  const Rgb8Image pictures[] = {
      photo,
      crop(photo, 64, 48, 128, 96),
      turned_clockwise(crop(photo, 20, 10, 200, 150)),
      negated(photo),
      textured_image(200, 300, 5),
      textured_image(640, 100, 3),
      textured_image(90, 90, 8),
      uniform_image(120, 80, 40, 50, 60),
  };
  std::vector<PreparedPicture> prepared;
  uint32_t tallest = 0;
  for (const Rgb8Image& p : pictures) tallest = std::max(tallest, working_height(p.width, p.height, kSearchWidth));
  for (const Rgb8Image& p : pictures) {
    prepared.push_back(prepare(p, tallest));
    EXPECT_LE(prepared.back().bytes(), prepared_bytes(p.width, p.height, tallest));
  }
  for (size_t i = 0; i < std::size(pictures); ++i) {
    for (size_t j = 0; j < std::size(pictures); ++j) {
      const float score = is_contained(pictures[i], pictures[j]);
      EXPECT_EQ(contained_score(prepared[i], prepared[j]), score) << i << " in " << j;
      // Stopping at a limit decides the comparison with it as the full search does.
      for (float limit : {0.6f, score, std::nextafter(score, 2.0f)}) {
        const float stopped = contained_score(prepared[i], prepared[j], limit);
        EXPECT_EQ(stopped >= limit, score >= limit) << i << " in " << j << " limit " << limit;
        EXPECT_LE(stopped, score);
        // Both ways at once, in another order of templates: the same answer.
        const float back = is_contained(pictures[j], pictures[i]);
        EXPECT_EQ(found_either_way(prepared[i], prepared[j], limit), score >= limit || back >= limit)
            << i << " and " << j << " limit " << limit;
      }
    }
  }
  // Templates taller than every partner are left out; the scores against
  // pictures no taller than the limit stay the same.
  const uint32_t landscape = working_height(photo.width, photo.height, kSearchWidth);
  const PreparedPicture short_only = prepare(pictures[1], landscape);
  EXPECT_LT(short_only.bytes(), prepared[1].bytes());
  EXPECT_EQ(contained_score(prepared[0], short_only), contained_score(prepared[0], prepared[1]));
  EXPECT_EQ(prepare(DecodedImage(Rgb8Image{0, 0, {}}), tallest).bytes(), 0u);
}

TEST(Containment, BoundsNeverUnderstateAPlacementsScore) {
  // Searched images with flat and nearly flat stretches, large values beside
  // small ones, and templates planted so that some placements score near 1.
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> value(0.0f, 360.0f);
  for (int round = 0; round < 6; ++round) {
    const uint32_t height = 16 + 12 * round;
    WorkingImage a{64, height, std::vector<float>(64 * height, 0.0f)};
    for (uint32_t y = 1; y + 1 < height; ++y)
      for (uint32_t x = 1; x < 63; ++x) {
        const uint32_t kind = (x / 16 + y / 8 + round) % 4;
        a.values[y * 64 + x] = kind == 0 ? 0.0f : kind == 1 ? 5.0f + (x * y % 3 == 0 ? 1e-3f : 0.0f) : value(rng);
      }
    for (uint32_t tw : {64u, 45u, 32u, 9u}) {
      const uint32_t th = std::min(height, 8 + tw % 13);
      WorkingImage t{tw, th, {}};
      for (uint32_t i = 0; i < tw * th; ++i) t.values.push_back(value(rng) * (i % 7 == 0 ? 1.0f : 0.1f));
      WorkingImage planted = a;
      for (uint32_t r = 0; r < th; ++r)
        for (uint32_t c = 0; c < tw; ++c)
          planted.values[r * 64 + c + (64 - tw) / 2] = t.values[r * tw + c] * 0.9f + value(rng) * 0.05f;
      const auto [mt, vt] = mean_and_spread(t);
      Template templ{tw, th, {}, vt};
      for (float v : t.values) {
        templ.centred.push_back(v - mt);
        templ.sum += double(v - mt);
        templ.magnitude += std::fabs(double(v - mt));
        templ.norm += double(v - mt) * double(v - mt);
      }
      templ.norm = std::sqrt(templ.norm);
      summarise_blocks(templ);
      for (const WorkingImage* searched : {&a, &planted}) {
        std::vector<float> padded = searched->values;
        padded.resize(padded.size() + 8, 0.0f);
        const BlockImages blocks = block_images(searched->values.data(), 64, height);
        const PlacementBound bound(padded.data(), 64, height, &blocks);
        for (uint32_t y0 = 0; y0 + th <= height; ++y0) {
          // The coarse bound over the whole row: never below a score either.
          std::vector<double> coarse(64 - tw + 1);
          bound.coarse_bounds(templ, y0, 64 - tw + 1, coarse.data());
          for (uint32_t x0 = 0; x0 + tw <= 64; ++x0)
            EXPECT_GE(coarse[x0], double(plain_score(*searched, t, mt, vt, x0, y0)))
                << "coarse " << tw << "x" << th << " at " << x0 << "," << y0;
          for (uint32_t x0 = 0; x0 + tw <= 64; x0 += 8) {
            const uint32_t used = std::min(8u, 64 - tw + 1 - x0);
            double highest[8];
            bound.bounds(templ, x0, y0, used, highest);
            for (uint32_t l = 0; l < used; ++l) {
              const float exact = plain_score(*searched, t, mt, vt, x0 + l, y0);
              EXPECT_GE(highest[l], double(exact)) << tw << "x" << th << " at " << x0 + l << "," << y0;
              // Close above the score, or infinite for a window too flat to bound.
              if (std::isfinite(highest[l])) {
                EXPECT_LE(highest[l], std::max(0.0, double(exact)) + 0.01);
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace vallix

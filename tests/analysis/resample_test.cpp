/*
 * Tests the triangle-filter resize from its weights up to whole images. Small cases worked out by
 * hand pin the weights, the rounding, the fitted sizes and the handling of empty images. The
 * reference test then draws random images in every layout of the table, resizes them and compares
 * each sample with what the Python script printed; the 8-bit luma and RGB routines must agree with
 * that general resize too. The row-by-row resizer is held to the whole-image result, so it rests
 * on the reference test as well.
 */
#include "analysis/resample.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <map>
#include <sstream>

#include "reference_runner.h"

namespace vallix::resample {
namespace {

// The width is read before the move, which leaves the vector empty.
LumaImage row(std::vector<uint8_t> values) {
  const auto width = static_cast<uint32_t>(values.size());
  return LumaImage{width, 1, std::move(values)};
}

// Output 0 is centred at 1.0 in the source and reaches 2 either way. The samples centred at 0.5,
// 1.5 and 2.5 get 0.75, 0.75 and 0.25, which divided by their sum 1.75 give 3/7, 3/7 and 1/7.
TEST(TriangleWeights, ShrinkingByTwoSpreadsOverThreeSamples) {
  std::vector<float> weights;
  EXPECT_EQ(triangle_weights(4, 2, 0, weights), 0u);
  ASSERT_EQ(weights.size(), 3u);
  EXPECT_FLOAT_EQ(weights[0], 0.4285714f);
  EXPECT_FLOAT_EQ(weights[1], 0.4285714f);
  EXPECT_FLOAT_EQ(weights[2], 0.1428571f);
}

TEST(TriangleWeights, EnlargingKeepsZeroWeightsInTheWindow) {
  std::vector<float> weights{9.0f, 9.0f, 9.0f, 9.0f, 9.0f};  // cleared, not appended to
  // Output 0 is centred at 0.25: the sample at 0.5 gets 0.75, the one at 1.5 lies beyond the reach
  // of 1 and gets 0. Dividing by the sum 0.75 gives 1 and 0.
  EXPECT_EQ(triangle_weights(2, 4, 0, weights), 0u);
  EXPECT_EQ(weights, (std::vector<float>{1.0f, 0.0f}));
  // The last output's window is cut at the source's end.
  EXPECT_EQ(triangle_weights(2, 4, 3, weights), 0u);
  EXPECT_EQ(weights, (std::vector<float>{0.0f, 1.0f}));
}

TEST(ResizeLuma, WorkedRowsGiveThePublishedBytes) {
  struct Case {
    std::vector<uint8_t> source;
    uint32_t width;
    std::vector<uint8_t> expected;
  };
  // First row: (3 x 0 + 3 x 100 + 200) / 7 = 71.4 and (100 + 3 x 200 + 3 x 255) / 7 = 209.3.
  // Second row: output 1 is centred at 0.75 and takes a quarter of 255, 63.75, which rounds to 64.
  const Case cases[] = {
      {{0, 100, 200, 255}, 2, {71, 209}},
      {{0, 255}, 4, {0, 64, 191, 255}},
      {{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, 3, {25, 55, 85}},
      {{2, 3}, 1, {3}},  // 2.5 rounds away from zero
      {{4, 5}, 1, {5}},  // 4.5 as well, not to even
  };
  for (const Case& c : cases) {
    const LumaImage result = resize_luma(row(c.source), c.width, 1);
    EXPECT_EQ(result.width, c.width);
    EXPECT_EQ(result.height, 1u);
    EXPECT_EQ(result.pixels, c.expected) << "source of " << c.source.size() << " samples";
  }
  // The vertical pass uses the same weights: a column behaves like a row.
  const LumaImage column{1, 4, {0, 100, 200, 255}};
  EXPECT_EQ(resize_luma(column, 1, 2).pixels, (std::vector<uint8_t>{71, 209}));
}

// The source's own size gives the same samples back, a zero target side gives an empty image that
// keeps the size asked for, and a source without pixels gives zeros over the whole target.
TEST(ResizeLuma, DegenerateSizes) {
  const LumaImage source{3, 2, {1, 2, 3, 4, 5, 6}};
  EXPECT_EQ(resize_luma(source, 3, 2), source);
  EXPECT_EQ(resize_luma(source, 0, 5), (LumaImage{0, 5, {}}));
  EXPECT_EQ(resize_luma(source, 5, 0), (LumaImage{5, 0, {}}));
  EXPECT_EQ(resize_luma(LumaImage{0, 4, {}}, 2, 3), (LumaImage{2, 3, std::vector<uint8_t>(6, 0)}));
  EXPECT_EQ(resize_rgb(Rgb8Image{4, 0, {}}, 1, 2), (Rgb8Image{1, 2, std::vector<uint8_t>(6, 0)}));

  const DecodedImage floats(1, 2, PixelLayout::Rgb32F, std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f});
  EXPECT_EQ(resize_triangle(floats, 1, 2), floats);
  const DecodedImage none = resize_triangle(DecodedImage(0, 0, PixelLayout::Rgba16, std::vector<uint16_t>{}), 2, 1);
  EXPECT_EQ(none, DecodedImage(2, 1, PixelLayout::Rgba16, std::vector<uint16_t>(8, 0)));
}

TEST(ResizeTriangle, AlphaIsFilteredLikeColourWithoutPremultiplying) {
  // Left half transparent black, right half opaque red.
  std::vector<uint8_t> samples;
  for (int x = 0; x < 8; ++x) {
    const bool opaque = x >= 4;
    samples.insert(samples.end(), {uint8_t(opaque ? 255 : 0), 0, 0, uint8_t(opaque ? 255 : 0)});
  }
  const DecodedImage result = resize_triangle(DecodedImage(8, 1, PixelLayout::Rgba8, samples), 4, 1);
  ASSERT_EQ(result.layout, PixelLayout::Rgba8);
  const std::vector<uint8_t>& out = result.u8();
  EXPECT_EQ(out[3], 0);
  EXPECT_EQ(out[15], 255);
  // Output 1 weighs samples 1 to 4 by 1, 3, 3, 1 over 8, so the one opaque sample gives it 255 /
  // 8, about 32. Output 2 is the mirror case, about 223.
  EXPECT_GT(out[7], 0);
  EXPECT_LT(out[11], 255);
  // Colour follows alpha exactly, as nothing was premultiplied.
  for (int x = 0; x < 4; ++x) EXPECT_EQ(out[x * 4], out[x * 4 + 3]);
}

TEST(ResizeImage, FitsIntoTheBoundWithRoundedSides) {
  struct Case {
    uint32_t width, height, bound;
    FitSize expected;
  };
  // The longer side becomes the bound, also when that enlarges, and the other is rounded to the
  // nearest: 4000 x 320 / 6000 = 213.3 gives 213, 1080 x 320 / 1616 = 213.9 gives 214. A side
  // never drops below 1, as 5000 x 1 and 0 x 50 show.
  const Case cases[] = {
      {4000, 3000, 320, {320, 240}},   {4000, 3000, 1600, {1600, 1200}}, {3000, 4000, 320, {240, 320}},
      {100, 50, 320, {320, 160}},      {6000, 4000, 320, {320, 213}},    {4000, 6000, 320, {213, 320}},
      {4032, 3024, 1600, {1600, 1200}}, {4032, 3024, 320, {320, 240}},   {1080, 1616, 1600, {1069, 1600}},
      {1080, 1616, 320, {214, 320}},   {5000, 1, 320, {320, 1}},          {0, 50, 320, {1, 320}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fit_size(c.width, c.height, c.bound), c.expected) << c.width << "x" << c.height << " in " << c.bound;
  }
}

TEST(ResizeImage, CopiesAtTheBoundAndResizesOtherwise) {
  LumaImage square{320, 320, std::vector<uint8_t>(320 * 320)};
  for (size_t i = 0; i < square.pixels.size(); ++i) square.pixels[i] = static_cast<uint8_t>(i * 7);
  const DecodedImage copy = resize_image(square, 320);
  EXPECT_EQ(copy, DecodedImage(square));

  // A constant image must stay constant, as the weights of each output sum to 1; a wrong sum would
  // shift the level.
  const DecodedImage small(100, 50, PixelLayout::Rgb16, std::vector<uint16_t>(100 * 50 * 3, 1000));
  const DecodedImage grown = resize_image(small, 320);
  EXPECT_EQ(grown.width, 320u);
  EXPECT_EQ(grown.height, 160u);
  EXPECT_EQ(grown.layout, PixelLayout::Rgb16);
  EXPECT_EQ(grown.u16(), std::vector<uint16_t>(320 * 160 * 3, 1000));

  const DecodedImage large(4000, 3000, PixelLayout::LumaAlpha8, std::vector<uint8_t>(4000 * 3000 * 2, 77));
  const DecodedImage shrunk = resize_image(large, 320);
  EXPECT_EQ(shrunk.width, 320u);
  EXPECT_EQ(shrunk.height, 240u);
  EXPECT_EQ(shrunk.u8(), std::vector<uint8_t>(320 * 240 * 2, 77));
}

// --- Bit-equality with the scalar reference on random images -------------

struct LayoutInfo {
  PixelLayout layout;
  uint32_t channels;
};

// The keys are the layout names the reference script prints; at() throws on a name that is not
// here, which fails the test.
const std::map<std::string, LayoutInfo>& layouts() {
  static const std::map<std::string, LayoutInfo> table = {
      {"luma8", {PixelLayout::Luma8, 1}},          {"lumaalpha8", {PixelLayout::LumaAlpha8, 2}},
      {"rgb8", {PixelLayout::Rgb8, 3}},            {"rgba8", {PixelLayout::Rgba8, 4}},
      {"luma16", {PixelLayout::Luma16, 1}},        {"lumaalpha16", {PixelLayout::LumaAlpha16, 2}},
      {"rgb16", {PixelLayout::Rgb16, 3}},          {"rgba16", {PixelLayout::Rgba16, 4}},
      {"rgb32f", {PixelLayout::Rgb32F, 3}},        {"rgba32f", {PixelLayout::Rgba32F, 4}},
  };
  return table;
}

// The source image of one case, drawn from the stream the reference uses.
DecodedImage random_image(PixelLayout layout, uint64_t seed, uint32_t width, uint32_t height) {
  const size_t n = size_t{width} * height * channel_count(layout);
  DecodedImage image = DecodedImage::zeroed(width, height, layout);
  for (size_t i = 0; i < n; ++i) {
    // One draw is spent per sample whatever its type, from the stream of seed + 1, not seed. A
    // change to either would put the images out of step with the script.
    const uint64_t r = testing::splitmix_value(seed + 1, i);
    if (is_float(layout)) {
      // The top 24 bits less 2^22, over 2^23, run from -0.5 to just under 1.5; times 0.75 that is
      // -0.375 to just under 1.125. Floats below 0 and above 1 are thus covered, so clamping would
      // show.
      const auto top = static_cast<int64_t>(r >> 40) - (int64_t{1} << 22);
      image.f32()[i] = (static_cast<float>(top) / static_cast<float>(1 << 23)) * 0.75f;
    } else if (bytes_per_sample(layout) == 2) {
      image.u16()[i] = static_cast<uint16_t>(r & 0xFFFF);
    } else {
      image.u8()[i] = static_cast<uint8_t>(r & 0xFF);
    }
  }
  return image;
}

// Floats are written as the eight hex digits of their bits, so even 0.0 and -0.0 count as
// different; integers are written in decimal.
std::vector<std::string> sample_texts(const DecodedImage& image) {
  std::vector<std::string> texts;
  std::visit(
      [&](const auto& samples) {
        for (auto v : samples) {
          if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>) {
            uint32_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            char text[9];
            std::snprintf(text, sizeof text, "%08x", bits);
            texts.emplace_back(text);
          } else {
            texts.push_back(std::to_string(v));
          }
        }
      },
      image.samples);
  return texts;
}

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string word;
  while (in >> word) out.push_back(word);
  return out;
}

TEST(ResizeTriangle, MatchesTheScalarReferenceBitForBitInEveryLayout) {
  const testing::ReferenceRun run = testing::run_reference("resample_reference.py", "40");
  ASSERT_TRUE(run.ok) << run.output;
  const std::vector<std::string> lines = testing::split_lines(run.output);
  // Each case takes two lines, its header and its result samples: 40 cases in ten layouts make 800
  // lines.
  ASSERT_EQ(lines.size(), 2u * 40 * layouts().size());
  std::map<PixelLayout, int> checked;
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    const std::vector<std::string> head = words(lines[i]);
    // The header holds layout name, seed, source width and height, then target width and height.
    ASSERT_EQ(head.size(), 6u) << lines[i];
    const LayoutInfo info = layouts().at(head[0]);
    const uint64_t seed = std::stoull(head[1]);
    const auto sw = static_cast<uint32_t>(std::stoul(head[2]));
    const auto sh = static_cast<uint32_t>(std::stoul(head[3]));
    const auto tw = static_cast<uint32_t>(std::stoul(head[4]));
    const auto th = static_cast<uint32_t>(std::stoul(head[5]));
    const DecodedImage source = random_image(info.layout, seed, sw, sh);
    const DecodedImage result = resize_triangle(source, tw, th);
    ASSERT_EQ(result.layout, info.layout);
    EXPECT_EQ(sample_texts(result), words(lines[i + 1])) << lines[i];
    // The exact 8-bit routines give the same bytes as the general form.
    if (info.layout == PixelLayout::Luma8) {
      EXPECT_EQ(resize_luma(LumaImage{sw, sh, source.u8()}, tw, th).pixels, result.u8()) << lines[i];
    } else if (info.layout == PixelLayout::Rgb8) {
      EXPECT_EQ(resize_rgb(Rgb8Image{sw, sh, source.u8()}, tw, th).pixels, result.u8()) << lines[i];
    }
    ++checked[info.layout];
  }
  // The line count alone would not notice a layout that is missing while another comes twice.
  EXPECT_EQ(checked.size(), 10u);
}

// Rows fed in uneven batches, as a decoder hands them over, give the bytes
// of the whole-image resize: shrinking, growing, mixed, the source's own size
// and a zero target side.
TEST(RowResizer, UnevenBatchesGiveTheWholeImageBytes) {
  struct Case {
    uint32_t channels, sw, sh, tw, th;
  };
  // With the target width of 0 all 40 source rows are still fed in, and the result must be empty.
  const Case cases[] = {{3, 400, 300, 9, 9},   {3, 400, 300, 128, 128}, {1, 1500, 90, 1024, 61},
                        {3, 37, 23, 128, 128}, {3, 300, 20, 17, 60},    {1, 64, 48, 64, 48},
                        {3, 50, 40, 0, 5},     {4, 33, 70, 11, 29}};
  const uint32_t batches[] = {1, 3, 7, 16, 50};
  uint64_t seed = 11;
  for (const Case& c : cases) {
    const PixelLayout layout = c.channels == 1 ? PixelLayout::Luma8 : c.channels == 3 ? PixelLayout::Rgb8 : PixelLayout::Rgba8;
    const DecodedImage source = random_image(layout, seed++, c.sw, c.sh);
    const std::vector<uint8_t> whole = resize_triangle(source, c.tw, c.th).u8();
    RowResizer resizer(c.channels, c.sw, c.sh, c.tw, c.th);
    const size_t row_bytes = size_t{c.sw} * c.channels;
    uint32_t row = 0;
    for (size_t k = 0; row < c.sh; ++k) {
      // The batch sizes repeat in turn and the last is cut to the rows left: 23 rows go in as 1,
      // 3, 7 and 12.
      const uint32_t n = std::min(batches[k % 5], c.sh - row);
      resizer.add_rows(source.u8().data() + row * row_bytes, row_bytes, n);
      row += n;
    }
    // The result is taken only after all source rows have been added.
    EXPECT_EQ(resizer.take(), whole) << c.sw << "x" << c.sh << " -> " << c.tw << "x" << c.th;
  }
}

}  // namespace
}  // namespace vallix::resample

// The colour engine against the worked examples, a Python reference and LUTs
// whose results are known.
#include <gtest/gtest.h>

#include <tbb/task_arena.h>

#include <fstream>

#include "filters/colour_engine.h"
#include "support/python_script.h"
#include "support/temp_dir.h"
#include "test_pictures.h"

namespace vallix {
namespace {

using namespace vallix::testing;

// The pixels come by value because the filter works in place: the caller's picture stays unchanged
// for comparison. The id must name an existing preset, since the lookup result is dereferenced
// unchecked.
std::vector<uint8_t> with_preset(std::vector<uint8_t> pixels, uint32_t w, uint32_t h, uint32_t channels,
                                 const char* id) {
  filters::apply_filter(pixels, w, h, channels, *find_preset(id), nullptr);
  return pixels;
}

std::vector<uint8_t> with_lut(std::vector<uint8_t> pixels, uint32_t w, uint32_t h, uint32_t channels, const Lut& lut) {
  filters::apply_filter(pixels, w, h, channels, lut);
  return pixels;
}

TEST(ColourEngine, WorkedExamplesOfThePresets) {
  struct Case {
    const char* id;
    std::vector<uint8_t> in, out;
  };
  // Each case is a single RGB pixel. Black cancels the matrix coefficients, so film's 32, 27, 22
  // is its constant offset alone.
  const Case cases[] = {
      {"bw", {255, 255, 255}, {255, 255, 255}},
      {"bw", {0, 0, 0}, {0, 0, 0}},
      {"bw", {200, 100, 50}, {117, 117, 117}},
      {"warm", {0, 0, 0}, {5, 3, 0}},
      {"cool", {0, 0, 0}, {0, 0, 8}},
      {"film", {0, 0, 0}, {32, 27, 22}},
      {"film", {255, 255, 255}, {249, 244, 238}},
      {"sepia", {255, 255, 255}, {255, 255, 242}},
  };
  for (const Case& c : cases) EXPECT_EQ(with_preset(c.in, 1, 1, 3, c.id), c.out) << c.id;
}

// The Python reference reads filters.json itself and applies each preset in
// float32 (the flash preset without faces), over every colour of the picture.
TEST(ColourEngine, EveryPresetMatchesTheScalarReference) {
  TempDir dir;
  const std::vector<uint8_t> picture = all_colours_picture();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the script opens it.
  std::ofstream(dir / "in.rgb", std::ios::binary)
      .write(reinterpret_cast<const char*>(picture.data()), static_cast<std::streamsize>(picture.size()));
  for (const Filter& preset : presets_init()) {
    const std::string out = dir / (preset.id + ".rgb");
    const ScriptRun run = run_python_script("filters/reference/colour_reference.py",
                                            "'" VALLIX_SOURCE_DIR "/src/filters/filters.json' " + preset.id +
                                                " 256 256 '" + dir / "in.rgb" + "' '" + out + "'");
    ASSERT_TRUE(run.ok) << run.output;
    const std::string expected = read_file(out);
    const std::vector<uint8_t> ours = with_preset(picture, 256, 256, 3, preset.id.c_str());
    ASSERT_EQ(expected.size(), ours.size());
    size_t differing = 0;
    // The cast is needed where char is signed: byte 200 would otherwise read as -56 and count as
    // different. Counting gives one failure per preset instead of one per byte.
    for (size_t i = 0; i < ours.size(); ++i) differing += static_cast<uint8_t>(expected[i]) != ours[i];
    EXPECT_EQ(differing, 0u) << preset.id;
  }
}

TEST(ColourEngine, AlphaIsNeverTouched) {
  std::vector<uint8_t> rgba = noise_bytes(64 * 48 * 4, 3);
  const Lut invert = lattice_lut(2, [](float r, float g, float b) { return LutColour{1 - r, 1 - g, 1 - b}; });
  for (int pass = 0; pass < 3; ++pass) {
    const auto out = pass == 0   ? with_preset(rgba, 64, 48, 4, "flash")
                     : pass == 1 ? with_preset(rgba, 64, 48, 4, "vivid")
                                 : with_lut(rgba, 64, 48, 4, invert);
    // Without this flag a filter that did nothing would pass, as its alpha would be intact too.
    bool changed = false;
    for (size_t i = 0; i < rgba.size(); ++i) {
      if (i % 4 == 3)
        ASSERT_EQ(out[i], rgba[i]) << pass;
      else
        changed |= out[i] != rgba[i];
    }
    EXPECT_TRUE(changed) << pass;
  }
}

TEST(ColourEngine, IdentityAndInvertingLutsAreExact) {
  const std::vector<uint8_t> picture = all_colours_picture();
  // A lattice of n points has n - 1 cells per axis. With 17 points a cell spans 255 / 16 = 15.94
  // byte levels, so most inputs fall between points and the interpolation itself must give back
  // the exact byte.
  for (size_t n : {2, 17, 33}) {
    const Lut identity = lattice_lut(n, [](float r, float g, float b) { return LutColour{r, g, b}; });
    EXPECT_EQ(with_lut(picture, 256, 256, 3, identity), picture) << n;
  }
  // Only the 1D table is set, running from 1 down to 0. Input 200 gives 1 - 200/255 = 55/255,
  // stored as 55.
  Lut invert;
  invert.one_d = LutTable{{{1, 1, 1}, {0, 0, 0}}, 2};
  const auto out = with_lut(picture, 256, 256, 3, invert);
  for (size_t i = 0; i < picture.size(); ++i) ASSERT_EQ(out[i], 255 - picture[i]) << i;
}

// The film preset never clamps (black gives 32, white 249), so a 17^3 table
// of its matrix is linear inside every cell and interpolates it closely.
TEST(ColourEngine, LatticeOfAPresetMatrixMatchesThePreset) {
  // Three rows of four numbers: the coefficients for r, g and b, then a constant offset.
  const auto& m = find_preset("film")->matrix;
  const Lut lut = lattice_lut(17, [&m](float r, float g, float b) {
    return LutColour{m[0] * r + m[1] * g + m[2] * b + m[3], m[4] * r + m[5] * g + m[6] * b + m[7],
                     m[8] * r + m[9] * g + m[10] * b + m[11]};
  });
  const std::vector<uint8_t> picture = all_colours_picture();
  const auto a = with_preset(picture, 256, 256, 3, "film");
  const auto b = with_lut(picture, 256, 256, 3, lut);
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
  // Interpolating and multiplying directly round differently in floating point, so a value close
  // to a rounding border may land one level apart.
  EXPECT_LE(worst, 1);
}

TEST(ColourEngine, LutEdgeCases) {
  const std::vector<uint8_t> picture = noise_bytes(300 * 3, 5);
  // An empty 3D domain puts every input at entry 0.
  Lut empty = lattice_lut(2, [](float r, float g, float b) { return LutColour{r * 0.5f + 0.2f, g, b}; });
  // With the minimum above the maximum no input lies inside the domain. Entry 0 is the colour made
  // from r = g = b = 0, so red is 0 * 0.5 + 0.2 = 0.2, or 51 of 255, and green and blue are 0.
  empty.three_d->domain_min = {1, 1, 1};
  empty.three_d->domain_max = {0, 0, 0};
  const auto flat = with_lut(picture, 300, 1, 3, empty);
  for (size_t i = 0; i < flat.size(); i += 3)
    ASSERT_EQ((std::vector<uint8_t>(&flat[i], &flat[i] + 3)), (std::vector<uint8_t>{51, 0, 0}));
  // Shaper outputs above 1 are not clamped, but the lattice position is.
  Lut shaped = lattice_lut(2, [](float r, float g, float b) { return LutColour{r, g, b}; });
  // The shaper multiplies by 4: input 64 becomes 4 * 64/255 = 1.004, just past the last lattice
  // point, and 255 becomes 4. Both are held at the end of the lattice and give 255.
  shaped.one_d = LutTable{{{0, 0, 0}, {4, 4, 4}}, 2};
  const auto bright = with_lut(std::vector<uint8_t>{0, 64, 255}, 1, 1, 3, shaped);
  EXPECT_EQ(bright, (std::vector<uint8_t>{0, 255, 255}));
}

TEST(ColourEngine, ChunkBordersAndThreadCountsChangeNothing) {
  // 4097 pixels make two chunks, the second of one pixel.
  const std::vector<uint8_t> picture = noise_bytes(4097 * 3, 9);
  // Each output channel depends on a different input channel, so mixed-up channels would show in
  // the result.
  const Lut lut = lattice_lut(5, [](float r, float g, float b) { return LutColour{g, b * b, r * 0.7f}; });
  const auto whole = with_lut(picture, 4097, 1, 3, lut);
  const auto vivid = with_preset(picture, 4097, 1, 3, "vivid");
  // Every pixel filtered alone as a 1 x 1 picture must equal the same pixel in the long row, so a
  // result that depends on position, at the chunk border or elsewhere, fails with its index.
  for (size_t i = 0; i < 4097; ++i) {
    const std::vector<uint8_t> one(&picture[i * 3], &picture[i * 3] + 3);
    ASSERT_EQ(with_lut(one, 1, 1, 3, lut), std::vector<uint8_t>(&whole[i * 3], &whole[i * 3] + 3)) << i;
    ASSERT_EQ(with_preset(one, 1, 1, 3, "vivid"), std::vector<uint8_t>(&vivid[i * 3], &vivid[i * 3] + 3)) << i;
  }
  const std::vector<uint8_t> photo = noise_bytes(640 * 480 * 3, 11);
  std::vector<uint8_t> alone;
  // An arena of one slot keeps the filter's parallel work on a single thread. The call returns
  // only when that work is done, so the result is complete before the comparison with the run in
  // the default arena.
  tbb::task_arena(1).execute([&] { alone = with_preset(photo, 640, 480, 3, "flash"); });
  EXPECT_EQ(with_preset(photo, 640, 480, 3, "flash"), alone);
}

}  // namespace
}  // namespace vallix

// Blur score, focus, soft share and difference hashes compared bit for bit
// with the scalar reference (reference/measure_reference.py) on patchwork
// images of fine noise, coarse noise, ramps and flat areas, in sizes that take
// every road: reduced to 1024 wide or not, with and without focus tiles,
// with and without four whole tiles.
#include <gtest/gtest.h>

#include <charconv>
#include <optional>
#include <sstream>

#include "analysis/blur_score.h"
#include "analysis/difference_hash.h"
#include "analysis/luma.h"
#include "analysis/measurements.h"
#include "reference_runner.h"

namespace vallix {
namespace {

std::string text(double v) {
  char buffer[64];
  // Shortest form that reads back to the same double, as Python's repr.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
  return std::string(buffer, end);
}

double parse(const std::string& word) {
  double v = 0;
  std::from_chars(word.data(), word.data() + word.size(), v);
  return v;
}

// "<name> none" for an absent value, else "<name> <value>" in the reference's
// own float text, which reads back exactly.
void expect_value(const std::optional<double>& value, const std::string& line, const std::string& name) {
  ASSERT_EQ(line.rfind(name + " ", 0), 0u) << line;
  const std::string word = line.substr(name.size() + 1);
  if (word == "none") {
    EXPECT_FALSE(value) << name << " " << text(*value);
  } else {
    ASSERT_TRUE(value) << line;
    EXPECT_EQ(*value, parse(word)) << name << " " << text(*value) << " vs " << line;
  }
}

std::string hash_text(u128 v) {
  if (v == 0) return "0";
  std::string digits;
  while (v > 0) {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
    v /= 10;
  }
  return digits;
}

TEST(KernelsReference, BlurFocusSoftShareAndHashesAreBitEqual) {
  const testing::ReferenceRun run = testing::run_reference("measure_reference.py");
  ASSERT_TRUE(run.ok) << run.output;
  const std::vector<std::string> lines = testing::split_lines(run.output);
  ASSERT_EQ(lines.size() % 6, 0u);
  ASSERT_GE(lines.size(), 6u * 8);
  for (size_t i = 0; i < lines.size(); i += 6) {
    std::istringstream head(lines[i]);
    std::string word;
    uint64_t seed;
    uint32_t width, height;
    head >> word >> seed >> width >> height;
    SCOPED_TRACE(lines[i]);
    const LumaImage luma = testing::reference_pattern(seed, width, height);
    const Rgb8Image rgb = testing::reference_colour_pattern(seed, width, height);
    const Measurements m = measure_luma(luma);

    expect_value(blur_measure(luma), lines[i + 1], "blur");
    expect_value(m.focus, lines[i + 2], "focus");
    std::optional<double> soft;
    if (m.soft_share) soft = *m.soft_share;
    expect_value(soft, lines[i + 3], "soft");
    const auto hash = difference_hash(rgb);
    EXPECT_EQ("hash " + (hash ? hash_text(*hash) : "none"), lines[i + 4]);
    const auto turned = turned_hashes(rgb);
    EXPECT_EQ("turned " + (turned ? hash_text((*turned)[0]) + " " + hash_text((*turned)[1]) + " " +
                                        hash_text((*turned)[2])
                                  : "none"),
              lines[i + 5]);
  }
}

}  // namespace
}  // namespace vallix

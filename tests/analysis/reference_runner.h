// Runs one of the scalar reference scripts in tests/analysis/reference with
// the system's Python and hands back what it printed. The references are
// written apart from the kernels, from the published arithmetic, so a test
// that compares the two catches a kernel that drifted by a single bit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/image.h"

namespace vallix::testing {

// Output of `/usr/bin/python3 tests/analysis/reference/<script> <arguments>`;
// `ok` is false (and `output` holds the reason) when the run failed.
struct ReferenceRun {
  bool ok = false;
  std::string output;
};
ReferenceRun run_reference(const std::string& script, const std::string& arguments = "");

// Value i + 1 of the splitmix64 sequence started at seed << 32, the random
// stream the reference scripts draw their inputs from.
uint64_t splitmix_value(uint64_t seed, uint64_t i);

// The test image of measure_reference.py: 32 x 32 patches, each fine noise,
// coarse noise (4 x 4 blocks), a ramp or flat, chosen at random per patch.
LumaImage reference_pattern(uint64_t seed, uint32_t width, uint32_t height);
// Its colour form: red, green and blue are the patterns of seed, seed + 7 and
// seed + 13.
Rgb8Image reference_colour_pattern(uint64_t seed, uint32_t width, uint32_t height);

// The output split into lines.
std::vector<std::string> split_lines(const std::string& text);

}  // namespace vallix::testing

/*
 * Runs the Python reference scripts and rebuilds their random test images in C++, so that both
 * sides measure the same input. Everything random comes from splitmix_value, which computes a draw
 * from seed and index alone and keeps no state, so pixels can be drawn in any order.
 */
#include "reference_runner.h"

#include "support/python_script.h"

#include <cstdio>
#include <sstream>

namespace vallix::testing {

ReferenceRun run_reference(const std::string& script, const std::string& arguments) {
  const ScriptRun run = run_python_script("analysis/reference/" + script, arguments);
  return {run.ok, run.output};
}

uint64_t splitmix_value(uint64_t seed, uint64_t i) {
  uint64_t z = (i + 1) * 0x9E3779B97F4A7C15ull + (seed << 32);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

LumaImage reference_pattern(uint64_t seed, uint32_t width, uint32_t height) {
  LumaImage image{width, height, std::vector<uint8_t>(size_t{width} * height)};
  for (uint64_t y = 0; y < height; ++y) {
    for (uint64_t x = 0; x < width; ++x) {
      // Numbers are distinct while a row has at most 131 patches, a width of 4192.
      const uint64_t block = (y >> 5) * 131 + (x >> 5);
      uint64_t value = 0;
      // The offset of 2^20 keeps the patch draws apart from the pixel draws in images of up to
      // 2^20 pixels.
      switch (splitmix_value(seed, (uint64_t{1} << 20) + block) % 4) {
        case 0: value = splitmix_value(seed, y * width + x) & 255; break;
        case 1: value = splitmix_value(seed, (y >> 2) * width + (x >> 2)) & 255; break;
        case 2: value = (3 * x + y) % 256; break;
        default: value = 90 + block % 50; break;
      }
      image.pixels[y * width + x] = static_cast<uint8_t>(value);
    }
  }
  return image;
}

Rgb8Image reference_colour_pattern(uint64_t seed, uint32_t width, uint32_t height) {
  const LumaImage planes[3] = {reference_pattern(seed, width, height), reference_pattern(seed + 7, width, height),
                               reference_pattern(seed + 13, width, height)};
  Rgb8Image image{width, height, std::vector<uint8_t>(size_t{width} * height * 3)};
  for (size_t i = 0; i < planes[0].pixels.size(); ++i) {
    for (int c = 0; c < 3; ++c) image.pixels[i * 3 + c] = planes[c].pixels[i];
  }
  return image;
}

// A newline at the end of the text adds no empty last line, which callers that check the line
// count rely on.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

}  // namespace vallix::testing

#include "test_pictures.h"

namespace vallix::testing {

std::vector<uint8_t> all_colours_picture() {
  std::vector<uint8_t> pixels(256 * 256 * 3);
  for (uint32_t y = 0; y < 256; ++y)
    for (uint32_t x = 0; x < 256; ++x) {
      uint8_t* p = pixels.data() + (y * 256 + x) * 3;
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = static_cast<uint8_t>((7 * x + 13 * y) % 256);
    }
  return pixels;
}

std::vector<uint8_t> noise_bytes(size_t count, uint64_t seed) {
  std::vector<uint8_t> out(count);
  uint64_t s = seed * 0x9E3779B97F4A7C15ull + 1;
  for (auto& b : out) {
    s ^= s << 13, s ^= s >> 7, s ^= s << 17;
    b = static_cast<uint8_t>(s >> 24);
  }
  return out;
}

Lut lattice_lut(size_t n, const std::function<LutColour(float, float, float)>& colour) {
  LutTable table;
  table.size = n;
  const float step = static_cast<float>(n - 1);
  for (size_t b = 0; b < n; ++b)
    for (size_t g = 0; g < n; ++g)
      for (size_t r = 0; r < n; ++r) table.entries.push_back(colour(r / step, g / step, b / step));
  Lut lut;
  lut.three_d = std::move(table);
  return lut;
}

}  // namespace vallix::testing

/*
 * Builds repeatable inputs for the colour tests: raw RGB pixels, noise, lookup tables and tiny ICC
 * profiles. Nothing is shared between calls, so equal arguments give equal bytes. The two profile
 * builders assemble a description tag in the layout of their ICC version and pass it to
 * display_profile, which puts the header and tag table in front.
 */
#include "test_pictures.h"

#include <algorithm>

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
  // The added 1 gives seed 0 a nonzero start; an xorshift state of zero would stay zero for ever.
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
  // n must be at least 2: with n = 1 the step is 0 and the colour function receives 0/0.
  const float step = static_cast<float>(n - 1);
  // Red runs fastest and blue slowest, so entry (r, g, b) sits at r + n * (g + n * b).
  for (size_t b = 0; b < n; ++b)
    for (size_t g = 0; g < n; ++g)
      for (size_t r = 0; r < n; ++r) table.entries.push_back(colour(r / step, g / step, b / step));
  Lut lut;
  lut.three_d = std::move(table);
  return lut;
}

namespace {

void append_be32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (24 - 8 * i)));
}

// A minimal RGB display profile of `version` whose one tag is "desc" holding
// `tag`, padded to whole 4-byte words.
std::vector<uint8_t> display_profile(uint32_t version, std::vector<uint8_t> tag) {
  // 144 is the 128-byte header, a 4-byte tag count and one 12-byte tag entry; the tag data starts
  // right there.
  std::vector<uint8_t> p(144, 0);
  auto put32 = [&p](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  auto put4 = [&p](size_t at, const char* s) { std::copy(s, s + 4, p.begin() + static_cast<ptrdiff_t>(at)); };
  put32(8, version);
  put4(12, "mntr"), put4(16, "RGB "), put4(20, "XYZ "), put4(36, "acsp");
  put32(68, 0x0000F6D6), put32(72, 0x00010000), put32(76, 0x0000D32D);  // D50
  put32(128, 1);
  put4(132, "desc");
  put32(136, 144);
  // Stores the unpadded length, so it has to come before the padding loop.
  put32(140, static_cast<uint32_t>(tag.size()));
  while (tag.size() % 4) tag.push_back(0);
  p.insert(p.end(), tag.begin(), tag.end());
  // The total size is known only once the tag is in.
  put32(0, static_cast<uint32_t>(p.size()));
  return p;
}

}  // namespace

std::vector<uint8_t> icc_profile(const std::u16string& text) {
  std::vector<uint8_t> tag = {'m', 'l', 'u', 'c', 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 12, 'e', 'n', 'U', 'S'};
  append_be32(tag, static_cast<uint32_t>(text.size() * 2));
  // The text starts at byte 28: 20 fixed bytes, then its length and this offset.
  append_be32(tag, 28);
  for (char16_t c : text) tag.push_back(static_cast<uint8_t>(c >> 8)), tag.push_back(static_cast<uint8_t>(c));
  return display_profile(0x04300000, std::move(tag));
}

std::vector<uint8_t> icc_profile_v2(const std::string& text) {
  std::vector<uint8_t> tag = {'d', 'e', 's', 'c', 0, 0, 0, 0};
  // The count includes the closing zero byte.
  append_be32(tag, static_cast<uint32_t>(text.size() + 1));
  tag.insert(tag.end(), text.begin(), text.end());
  tag.push_back(0);
  return display_profile(0x02100000, std::move(tag));
}

}  // namespace vallix::testing

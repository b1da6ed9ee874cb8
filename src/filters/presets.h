// The built-in colour presets: seven 3 x 4 colour matrices, one of which
// (`flash`) also relights the photo around its faces and adds a bloom.
//
// They are defined once, by filters.json in this folder; the page reads the
// same file for its instant previews, and the core embeds its exact bytes at
// build time. The core's table decides every rendered preview and saved copy.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.h"

namespace vallix {

// Relighting parameters of the flash preset (see flash.h for their roles).
struct Flash {
  float cx = 0, cy = 0, r0 = 0, key = 0, least = 0, most = 0, alone = 0, spare = 0, dim = 0, edge = 0, thr = 0,
        sigma = 0, bloom = 0;
};

// One preset. The matrix works on values 0 ... 1 in the sRGB-encoded space:
// output red = m0 r + m1 g + m2 b + m3, green = m4 r + ... + m7, blue = m8 r
// + ... + m11.
struct Filter {
  std::string id;
  std::array<float, 12> matrix{};
  std::optional<Flash> flash;
};

namespace filters {

// The presets of a filters.json text, in its order. Each element is an
// object with "id" (a string), "matrix" (exactly 12 numbers) and optionally
// "flash" (an object with all 13 fields); other keys are ignored, and a key
// given twice in one object fails the parse.
Expected<std::vector<Filter>> parse_presets(std::string_view text);

// The embedded filters.json, byte for byte.
std::string_view presets_text();

// The first 12 hex digits of the SHA-256 of the embedded text: part of the
// names of filtered previews, so a changed table never reuses one.
std::string presets_digest();

}  // namespace filters

// The preset list, parsed from the embedded text on the first call (from any
// thread; exactly one parses) and shared read-only for the life of the
// process.
std::span<const Filter> presets_init();

// The preset whose id equals `id` byte for byte, or nullptr.
const Filter* find_preset(std::string_view id);

}  // namespace vallix

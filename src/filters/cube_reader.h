// Colour look-up tables: the `Lut` model and the one reader of ".cube" text.
//
// A `Lut` holds an optional 1D table (a per-channel curve) and an optional 3D
// table (a lattice of N x N x N colours, red index fastest, then green, then
// blue: the row order of the file). The reader is a pure function of the text;
// callers check the file size (128 MiB) and that the bytes are UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/expected.h"

namespace vallix {

using LutColour = std::array<float, 3>;  // red, green, blue

struct LutTable {
  std::vector<LutColour> entries;  // in file order; any finite values, not clamped
  size_t size = 0;                 // N: 2 ... 65536 (1D) or 2 ... 144 (3D)
  LutColour domain_min{0, 0, 0};   // input that maps to the first index, per channel
  LutColour domain_max{1, 1, 1};   // input that maps to the last index

  bool operator==(const LutTable&) const = default;
};

// Immutable once built and shared read-only by everyone who holds it.
struct Lut {
  std::optional<LutTable> one_d;
  std::optional<LutTable> three_d;  // entry r + N g + N N b for lattice point (r, g, b)
};

using SharedLut = std::shared_ptr<const Lut>;

namespace lut {

inline constexpr size_t kMax1dSize = 65536;
inline constexpr size_t kMax3dSize = 144;

// Reads a whole ".cube" text. Errors, the first one ends the reading:
// "line N: not a number", "line N: expected K numbers",
// "line N: size must be between 2 and MAX", "line N: KEYWORD after the table",
// "the input range is empty", "no LUT_1D_SIZE or LUT_3D_SIZE: not a .cube LUT",
// "expected E table lines, found F". A line that starts with a word for
// infinity or not-a-number ("nan 0 0") is a table row, and so "not a number",
// rather than an unknown keyword.
Expected<Lut> parse_cube(std::string_view text);

// Exactly `k` numbers from a piece of line `n`, split at Unicode white space
// (core/name_text.h).
// Each is a decimal float (optional sign, digits with an optional point,
// optional exponent) rounded to single precision, read the same in every
// locale; a value beyond single precision's range is "not a number", one too
// small for it becomes 0.
Expected<std::vector<float>> parse_numbers(std::string_view text, size_t k, size_t n);

}  // namespace lut
}  // namespace vallix

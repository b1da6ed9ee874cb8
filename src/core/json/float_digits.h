// The shortest decimal digits of a float, as the JSON writer and the JSON
// reader's error texts lay them out.
#pragma once

#include <string>

namespace vallix {

// value = (negative ? -1 : 1) * 0.d1d2d3... * 10^(exponent + 1), that is
// d1.d2d3... times ten to the `exponent`. `digits` is the shortest string
// that reads back to the same value at the type's own precision; for zero it
// is "0" with exponent 0. Finite values only.
struct FloatDigits {
  bool negative = false;
  std::string digits;
  int exponent = 0;
};

FloatDigits shortest_digits(double value);
FloatDigits shortest_digits(float value);

// Appends the digits (without sign) in plain positional notation and returns
// true when they make a whole number (no fraction was written).
bool append_plain_digits(std::string& out, const FloatDigits& d);

// Plain positional notation of the shortest digits, never an exponent:
// 1e21 -> "1000000000000000000000", 1e-7 -> "0.0000001", -0.0 -> "-0".
// Non-finite values give "NaN", "inf" and "-inf".
std::string plain_float_text(double value);

}  // namespace vallix

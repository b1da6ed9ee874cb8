// Shortest digits come from std::to_chars in scientific form, which is
// exact and locale-free; the text is then taken apart into digits and exponent
// so that each caller can lay them out by its own rule.
#include "core/json/float_digits.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace vallix {
namespace {

template <class F>
FloatDigits split_scientific(F value) {
  FloatDigits result;
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const char* p = buffer;
  if (*p == '-') {
    result.negative = true;
    ++p;
  }
  // "d[.ddd]e(+|-)xx": the digits are taken in at most two pieces.
  const char* mantissa_end = p;
  while (mantissa_end != end && *mantissa_end != 'e') ++mantissa_end;
  if (p != mantissa_end) {
    result.digits.assign(p, 1);
    if (mantissa_end - p > 1) result.digits.append(p + 2, mantissa_end);  // after the point
  }
  p = mantissa_end;
  if (p != end) {
    ++p;  // 'e'
    bool negative_exponent = *p == '-';
    ++p;
    int exponent = 0;
    std::from_chars(p, end, exponent);
    result.exponent = negative_exponent ? -exponent : exponent;
  }
  return result;
}

}  // namespace

FloatDigits shortest_digits(double value) { return split_scientific(value); }
FloatDigits shortest_digits(float value) { return split_scientific(value); }

bool append_plain_digits(std::string& out, const FloatDigits& d) {
  const int count = static_cast<int>(d.digits.size());
  if (d.exponent < 0) {
    out += "0.";
    out.append(-d.exponent - 1, '0');
    out += d.digits;
    return false;
  }
  const int integer_digits = d.exponent + 1;
  if (count <= integer_digits) {
    out += d.digits;
    out.append(integer_digits - count, '0');
    return true;
  }
  out.append(d.digits, 0, integer_digits);
  out.push_back('.');
  out.append(d.digits, integer_digits);
  return false;
}

std::string plain_float_text(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  FloatDigits d = shortest_digits(value);
  std::string out;
  if (d.negative) out.push_back('-');
  append_plain_digits(out, d);
  return out;
}

}  // namespace vallix

// The ".cube" reader. One pass over the lines: table rows go into one list,
// keywords set sizes, domains and input ranges; the checks that need the whole
// file run after the last line, in a fixed order, so each malformed file gets
// exactly one error text.
#include "filters/cube_reader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/name_text.h"

namespace vallix::lut {
namespace {

// Length of the white-space character at `pos`, or 0.
size_t white_space_at(std::string_view s, size_t pos) {
  size_t length = 1;
  return is_white_space(code_point_at(s, pos, length)) ? length : 0;
}

// Length of the character at `pos`.
size_t char_length(std::string_view s, size_t pos) {
  size_t length = 1;
  code_point_at(s, pos, length);
  return length;
}

// The decimal power of the first significant digit of a number that the
// float reader found out of range: positive for overflow, negative for
// underflow. The exponent is capped so that no text can overflow the sum.
int64_t decimal_magnitude(std::string_view token) {
  size_t i = 0;
  if (i < token.size() && token[i] == '-') ++i;
  int64_t before_point = 0, leading_fraction_zeros = 0;
  bool seen_digit = false, in_fraction = false, significant_in_fraction = false;
  for (; i < token.size(); ++i) {
    const char c = token[i];
    if (c == '.') {
      in_fraction = true;
    } else if (c >= '0' && c <= '9') {
      if (!in_fraction) {
        if (seen_digit || c != '0') {
          seen_digit = true;
          ++before_point;
        }
      } else if (!seen_digit && !significant_in_fraction) {
        if (c == '0')
          ++leading_fraction_zeros;
        else
          significant_in_fraction = true;
      }
    } else {
      break;
    }
  }
  int64_t exponent = 0;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i)
      exponent = std::min<int64_t>(exponent * 10 + (token[i] - '0'), int64_t{1} << 40);
    if (negative) exponent = -exponent;
  }
  const int64_t mantissa_power = seen_digit ? before_point : -leading_fraction_zeros;
  return mantissa_power + exponent;
}

// One number token; none when it is no finite single-precision number.
std::optional<float> parse_float(std::string_view token) {
  // from_chars takes neither a leading "+" nor (for "+-1") a second sign.
  if (!token.empty() && token[0] == '+') {
    token.remove_prefix(1);
    if (token.empty() || token[0] == '-' || token[0] == '+') return std::nullopt;
  }
  const char* first = token.data();
  const char* last = first + token.size();
  float value = 0;
  auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (end != last) return std::nullopt;  // "1e", "1.2.3", "0x1", "12abc"
  if (error == std::errc::result_out_of_range) {
    // Too small a value becomes (signed) zero or its nearest subnormal; too
    // large a one is not a number. The double reader tells the two apart for
    // most texts, the decimal magnitude for the rest.
    double wide = 0;
    auto [wide_end, wide_error] = std::from_chars(first, last, wide, std::chars_format::general);
    if (wide_end == last && wide_error == std::errc()) {
      if (std::fabs(wide) > double{std::numeric_limits<float>::max()}) return std::nullopt;
      return static_cast<float>(wide);
    }
    if (decimal_magnitude(token) > 0) return std::nullopt;
    return token[0] == '-' ? -0.0f : 0.0f;
  }
  if (error != std::errc() || !std::isfinite(value)) return std::nullopt;  // "inf", "nan"
  return value;
}

// "+"? digits, nothing else, no overflow.
std::optional<uint64_t> parse_size(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;
  uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The text of a line up to its first white-space character.
std::string_view first_word(std::string_view line) {
  size_t end = 0;
  while (end < line.size() && white_space_at(line, end) == 0) end += char_length(line, end);
  return line.substr(0, end);
}

// True for a word that the float reader takes as a whole for infinity or
// not-a-number ("nan", "Inf", "infinity", "nan(1)"). A line that starts with
// one is a table row with a value that is no finite number, not a keyword
// to pass over: skipped, its file would fail later for a row count that
// says nothing about the line at fault.
bool is_non_finite_word(std::string_view word) {
  float value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc() && end == word.data() + word.size() && !std::isfinite(value);
}

std::string upper_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string line_error(size_t n, std::string_view what) {
  return "line " + std::to_string(n) + ": " + std::string(what);
}

struct Range {
  LutColour low;
  LutColour high;
};

Range uniform(const std::vector<float>& pair) { return {{pair[0], pair[0], pair[0]}, {pair[1], pair[1], pair[1]}}; }

}  // namespace

Expected<std::vector<float>> parse_numbers(std::string_view text, size_t k, size_t n) {
  std::vector<float> values;
  size_t pos = 0;
  while (pos < text.size()) {
    if (const size_t w = white_space_at(text, pos)) {
      pos += w;
      continue;
    }
    size_t end = pos;
    while (end < text.size() && white_space_at(text, end) == 0) end += char_length(text, end);
    const auto value = parse_float(text.substr(pos, end - pos));
    if (!value) return fail(line_error(n, "not a number"));
    values.push_back(*value);
    pos = end;
  }
  if (values.size() != k) return fail(line_error(n, "expected " + std::to_string(k) + " numbers"));
  return values;
}

Expected<Lut> parse_cube(std::string_view text) {
  std::optional<size_t> size_1d, size_3d;
  std::optional<LutColour> domain_min, domain_max;
  std::optional<Range> range_1d, range_3d;
  std::vector<LutColour> rows;

  size_t line_number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t stop = text.find('\n', start);
    const size_t next = stop == std::string_view::npos ? text.size() : stop + 1;
    if (stop == std::string_view::npos) stop = text.size();
    std::string_view line = text.substr(start, stop - start);
    if (next != start + line.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = next;
    ++line_number;

    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = trim_white_space(line);
    if (line.empty()) continue;

    const char first = line[0];
    if ((first >= '0' && first <= '9') || first == '+' || first == '-' || first == '.' ||
        is_non_finite_word(first_word(line))) {
      auto values = parse_numbers(line, 3, line_number);
      if (!values) return std::move(values).take_error();
      rows.push_back({(*values)[0], (*values)[1], (*values)[2]});
      continue;
    }

    const std::string_view keyword = first_word(line);
    const size_t split = keyword.size();
    const std::string_view rest = split < line.size() ? line.substr(split + white_space_at(line, split)) : "";
    if (!rows.empty()) return fail(line_error(line_number, std::string(keyword) + " after the table"));

    const std::string name = upper_ascii(keyword);
    if (name == "LUT_1D_SIZE" || name == "LUT_3D_SIZE") {
      const size_t max = name == "LUT_1D_SIZE" ? kMax1dSize : kMax3dSize;
      const auto size = parse_size(trim_white_space(rest));
      if (!size || *size < 2 || *size > max)
        return fail(line_error(line_number, "size must be between 2 and " + std::to_string(max)));
      (name == "LUT_1D_SIZE" ? size_1d : size_3d) = static_cast<size_t>(*size);
    } else if (name == "DOMAIN_MIN" || name == "DOMAIN_MAX") {
      auto values = parse_numbers(rest, 3, line_number);
      if (!values) return std::move(values).take_error();
      (name == "DOMAIN_MIN" ? domain_min : domain_max) = LutColour{(*values)[0], (*values)[1], (*values)[2]};
    } else if (name == "LUT_1D_INPUT_RANGE" || name == "LUT_3D_INPUT_RANGE") {
      auto values = parse_numbers(rest, 2, line_number);
      if (!values) return std::move(values).take_error();
      (name == "LUT_1D_INPUT_RANGE" ? range_1d : range_3d) = uniform(*values);
    }
    // Any other keyword (TITLE among them) is not read.
  }

  const bool has_domain = domain_min || domain_max;
  const Range domain{domain_min.value_or(LutColour{0, 0, 0}), domain_max.value_or(LutColour{1, 1, 1})};
  // Only the first range the file gives is checked.
  const Range* checked = has_domain ? &domain : range_1d ? &*range_1d : range_3d ? &*range_3d : nullptr;
  if (checked) {
    for (int c = 0; c < 3; ++c)
      if (!(checked->low[c] < checked->high[c])) return fail("the input range is empty");
  }
  if (!size_1d && !size_3d) return fail("no LUT_1D_SIZE or LUT_3D_SIZE: not a .cube LUT");

  const size_t expected = size_1d.value_or(0) + (size_3d ? *size_3d * *size_3d * *size_3d : 0);
  if (rows.size() != expected)
    return fail("expected " + std::to_string(expected) + " table lines, found " + std::to_string(rows.size()));

  Lut lut;
  if (size_3d) {
    LutTable table;
    table.size = *size_3d;
    table.entries.assign(rows.begin() + static_cast<ptrdiff_t>(size_1d.value_or(0)), rows.end());
    const Range& r = range_3d ? *range_3d : (!size_1d && has_domain) ? domain : Range{{0, 0, 0}, {1, 1, 1}};
    table.domain_min = r.low;
    table.domain_max = r.high;
    lut.three_d = std::move(table);
  }
  if (size_1d) {
    LutTable table;
    table.size = *size_1d;
    rows.resize(*size_1d);
    table.entries = std::move(rows);
    const Range& r = range_1d ? *range_1d : has_domain ? domain : Range{{0, 0, 0}, {1, 1, 1}};
    table.domain_min = r.low;
    table.domain_max = r.high;
    lut.one_d = std::move(table);
  }
  return lut;
}

}  // namespace vallix::lut

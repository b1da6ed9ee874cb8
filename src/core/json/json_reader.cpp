// The strict JSON reader. Every rule here (what is consumed before an error
// is raised, and therefore which column it names) is kept deliberately: the
// texts are compared by tests and end up in replies to the page.
#include "core/json/json_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>


#include "core/hex_text.h"
#include "core/json/float_digits.h"
#include "core/json/plain_run.h"
#include "core/path_text.h"
#include "core/quoted_text.h"

namespace vallix {
namespace {

constexpr std::string_view kEofValue = "EOF while parsing a value";
constexpr std::string_view kEofString = "EOF while parsing a string";
constexpr std::string_view kInvalidNumber = "invalid number";
constexpr std::string_view kOutOfRange = "number out of range";
constexpr std::string_view kInvalidEscape = "invalid escape";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Packs the code point into one to four bytes, six bits in each continuation byte: 0xE9 gives C3
// A9. Surrogates are not refused here, so callers must keep them out, as parse_unicode_escape
// does.
void append_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// How many decimal digits follow at `i`.
size_t digit_run(std::string_view text, size_t i) {
  size_t k = i;
  while (k < text.size() && is_digit(text[k])) ++k;
  return k - i;
}

std::string found_number(const JsonReader::Number& n) {
  switch (n.kind) {
    case JsonReader::Number::Kind::u64: return "integer `" + std::to_string(n.u) + "`";
    case JsonReader::Number::Kind::i64: return "integer `" + std::to_string(n.i) + "`";
    case JsonReader::Number::Kind::f64: break;
  }
  return unexpected_float(n.d);
}

// Whether a decimal text whose conversion fell out of the double range was
// too large (as opposed to too small, which reads as zero).
bool decimal_text_overflows(std::string_view text) {
  // Works out the power of ten of the leading non-zero digit and adds the exponent: 123e400 gives
  // 2 + 400, too large, and 0.05e-400 gives -2 - 400, too small. The sign of the sum is enough,
  // because the caller asks only after the conversion has failed.
  size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  long long position = 0;  // decimal place of the first non-zero digit
  bool found = false;
  long long integer_digits = 0;
  while (i < text.size() && is_digit(text[i])) {
    if (!found && text[i] != '0') {
      found = true;
      integer_digits = 0;
    }
    if (found) ++integer_digits;
    ++i;
  }
  if (found) position = integer_digits - 1;
  if (i < text.size() && text[i] == '.') {
    ++i;
    long long zeros = 0;
    while (i < text.size() && is_digit(text[i])) {
      // Digits after the point set the position only when the integer part was all zeros: in 0.05
      // one zero is passed, so the 5 sits at -2.
      if (!found) {
        if (text[i] != '0') {
          found = true;
          position = -(zeros + 1);
        } else {
          ++zeros;
        }
      }
      ++i;
    }
  }
  long long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    while (i < text.size() && is_digit(text[i])) {
      // The cap keeps an exponent of arbitrary length within long long: 2^40 times ten plus a
      // digit still fits.
      exponent = std::min<long long>(exponent * 10 + (text[i] - '0'), 1LL << 40);
      ++i;
    }
    if (negative) exponent = -exponent;
  }
  return found && position + exponent >= 0;
}

}  // namespace

// Adds the fraction that plain_float_text leaves out of whole numbers, so that 3.0 is not shown as
// an integer; infinities and NaN stay as they are.
std::string unexpected_float(double value) {
  std::string text = plain_float_text(value);
  if (std::isfinite(value) && text.find('.') == std::string::npos) text += ".0";
  return "floating point `" + text + "`";
}

std::string unexpected_string(std::string_view text) { return "string " + quoted_text(text); }

std::string invalid_type_text(std::string_view found, std::string_view expected) {
  return "invalid type: " + std::string(found) + ", expected " + std::string(expected);
}

std::string invalid_value_text(std::string_view found, std::string_view expected) {
  return "invalid value: " + std::string(found) + ", expected " + std::string(expected);
}

std::string invalid_length_text(size_t length, std::string_view expected) {
  return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

std::string missing_field_text(std::string_view key) { return "missing field `" + std::string(key) + "`"; }

std::string duplicate_field_text(std::string_view key) { return "duplicate field `" + std::string(key) + "`"; }

JsonReader::Position JsonReader::position_of(size_t index) const {
  const std::string_view before = text_.substr(0, index);
  const size_t last_newline = before.rfind('\n');
  const size_t start_of_line = last_newline == std::string_view::npos ? 0 : last_newline + 1;
  const size_t line = 1 + static_cast<size_t>(std::count(before.begin(), before.begin() + start_of_line, '\n'));
  return Position{line, index - start_of_line};
}

// For errors found after consuming: the position is that of the last byte taken, so callers
// advance index_ past a bad byte before calling this.
Error JsonReader::error_here(std::string_view message) const {
  const Position p = position_of(index_);
  return fail(std::string(message) + " at line " + std::to_string(p.line) + " column " + std::to_string(p.column));
}

// For errors found while only peeking: the byte at index_ is still unread, so one is added to name
// it. At the end of the text the clamp leaves the column at the last byte.
Error JsonReader::error_at_next(std::string_view message) const {
  const Position p = position_of(std::min(text_.size(), index_ + 1));
  return fail(std::string(message) + " at line " + std::to_string(p.line) + " column " + std::to_string(p.column));
}

// The caller has already taken the first letter. Each further letter is consumed before it is
// compared, so for nulx the error names column 4, the x.
Expected<void> JsonReader::parse_ident(std::string_view rest) {
  for (char expected : rest) {
    if (index_ >= text_.size()) return error_here(kEofValue);
    const char next = text_[index_++];
    if (next != expected) return error_here("expected ident");
  }
  return {};
}

Expected<uint16_t> JsonReader::decode_hex_escape() {
  if (index_ + 4 > text_.size()) {
    // With fewer than four bytes left the error points at the end of the text, even when one of
    // those bytes is no hex digit.
    index_ = text_.size();
    return error_here(kEofString);
  }
  uint16_t n = 0;
  for (int k = 0; k < 4; ++k) {
    const int v = hex_digit_value(text_[index_++]);
    if (v < 0) return error_here(kInvalidEscape);
    n = static_cast<uint16_t>((n << 4) + v);
  }
  return n;
}

// Turns one escape, or a surrogate pair of two, into UTF-8 appended to out. Only whole code points
// outside the surrogate range get that far, which is why parse_string_view checks UTF-8 for raw
// bytes alone.
Expected<void> JsonReader::parse_unicode_escape(std::string& out) {
  auto first = decode_hex_escape();
  if (!first) return std::move(first).take_error();
  const uint16_t n1 = *first;
  if (n1 >= 0xDC00 && n1 <= 0xDFFF) return error_here("lone leading surrogate in hex escape");
  if (n1 < 0xD800 || n1 > 0xDBFF) {
    append_utf8(out, n1);
    return {};
  }
  // A leading surrogate must be followed by the escape of a trailing one.
  for (char expected : {'\\', 'u'}) {
    if (index_ >= text_.size()) return error_here(kEofString);
    const char c = text_[index_++];
    if (c != expected) return error_here("unexpected end of hex escape");
  }
  auto second = decode_hex_escape();
  if (!second) return std::move(second).take_error();
  const uint16_t n2 = *second;
  if (n2 < 0xDC00 || n2 > 0xDFFF) return error_here("lone leading surrogate in hex escape");
  // Each half carries ten bits, offset by 0x10000: D83D and DE00 leave 0x3D and 0x200, which join
  // to 0xF600 and give 0x1F600.
  append_utf8(out, ((static_cast<uint32_t>(n1 - 0xD800) << 10) | static_cast<uint32_t>(n2 - 0xDC00)) + 0x10000);
  return {};
}

Expected<void> JsonReader::parse_escape(std::string& out) {
  if (index_ >= text_.size()) return error_here(kEofString);
  const char c = text_[index_++];
  switch (c) {
    case '"': out.push_back('"'); break;
    case '\\': out.push_back('\\'); break;
    case '/': out.push_back('/'); break;
    case 'b': out.push_back('\b'); break;
    case 'f': out.push_back('\f'); break;
    case 'n': out.push_back('\n'); break;
    case 'r': out.push_back('\r'); break;
    case 't': out.push_back('\t'); break;
    case 'u': return parse_unicode_escape(out);
    default: return error_here(kInvalidEscape);
  }
  return {};
}

// Starts just after the opening quote and consumes the closing one. The view points into the text
// when there is no escape and into scratch otherwise, so it is good only until scratch is next
// used; parse_string_body copies it for callers that keep the string.
Expected<std::string_view> JsonReader::parse_string_view(std::string& scratch) {
  size_t start = index_;
  bool high = false;  // a byte above 0x7F was passed: ASCII-only text needs no UTF-8 check
  index_ = plain_run_end(text_, index_, high);
  if (index_ < text_.size() && text_[index_] == '"') {
    // The common case: no escape, so the body is the text itself.
    const std::string_view body = text_.substr(start, index_ - start);
    ++index_;
    if (high && !is_valid_utf8(body)) return error_here("invalid unicode code point");
    return body;
  }
  // start still marks the beginning of the body, so the run passed above is copied by the first
  // append below.
  scratch.clear();
  for (;;) {
    if (index_ == text_.size()) return error_here(kEofString);
    const char c = text_[index_];
    if (c == '"') {
      scratch.append(text_, start, index_ - start);
      ++index_;
      // Escapes always yield UTF-8; only raw bytes of the text can be invalid.
      if (high && !is_valid_utf8(scratch)) return error_here("invalid unicode code point");
      return std::string_view(scratch);
    }
    if (c == '\\') {
      scratch.append(text_, start, index_ - start);
      ++index_;
      auto escaped = parse_escape(scratch);
      if (!escaped) return std::move(escaped).take_error();
      start = index_;
      index_ = plain_run_end(text_, index_, high);
      continue;
    }
    ++index_;
    return error_here("control character (\\u0000-\\u001F) found while parsing a string");
  }
}

// Uses scratch_, while keys use key_scratch_, so reading a string value leaves a key view intact.
Expected<std::string> JsonReader::parse_string_body() {
  auto body = parse_string_view(scratch_);
  if (!body) return std::move(body).take_error();
  return std::string(*body);
}

// Checks the form of a string without building it: escapes must be well formed, but surrogate
// units are not paired and raw bytes are not tested for UTF-8. A control byte stays unread, so the
// error names the byte before it.
Expected<void> JsonReader::skip_string_body() {
  bool high = false;
  for (;;) {
    index_ = plain_run_end(text_, index_, high);
    if (index_ == text_.size()) return error_here(kEofString);
    const char c = text_[index_];
    if (c == '"') {
      ++index_;
      return {};
    }
    if (c != '\\') return error_here("control character (\\u0000-\\u001F) found while parsing a string");
    ++index_;
    if (index_ >= text_.size()) return error_here(kEofString);
    const char e = text_[index_++];
    switch (e) {
      case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': break;
      case 'u': {
        auto hex = decode_hex_escape();
        if (!hex) return std::move(hex).take_error();
        break;
      }
      default: return error_here(kInvalidEscape);
    }
  }
}

// Parses a number after any minus sign, which the caller has consumed; start is the index of that
// sign or of the first digit. Plain integers are gathered exactly; a fraction, an exponent or too
// many digits sends the whole span through from_chars. So 12 is a u64, -12 an i64, and 12.0 or 1e2
// a double.
Expected<JsonReader::Number> JsonReader::parse_number(bool positive, size_t start) {
  if (index_ >= text_.size()) return error_here(kEofValue);
  const char first = text_[index_++];
  uint64_t significand = 0;
  bool overflowed = false;  // too many digits for u64: the value becomes a double
  if (first == '0') {
    if (is_digit(peek_or_nul())) return error_at_next(kInvalidNumber);
  } else if (first >= '1' && first <= '9') {
    significand = static_cast<uint64_t>(first - '0');
    // Nineteen digits always fit in 64 bits; only longer integers need the
    // overflow check.
    const size_t digits = digit_run(text_, index_);
    const size_t safe = std::min<size_t>(digits, 18);
    for (size_t k = 0; k < safe; ++k) significand = significand * 10 + static_cast<uint64_t>(text_[index_ + k] - '0');
    for (size_t k = safe; k < digits; ++k) {
      const uint64_t digit = static_cast<uint64_t>(text_[index_ + k] - '0');
      // The test comes before the multiplication, which would wrap. At 1844674407370955161 a next
      // digit of 5 gives the largest u64, and a 6 is already too much. The remaining digits still
      // count into index_, so the span below covers the whole number.
      if (!overflowed && significand > (std::numeric_limits<uint64_t>::max() - digit) / 10) overflowed = true;
      if (!overflowed) significand = significand * 10 + digit;
    }
    index_ += digits;
  } else {
    return error_here(kInvalidNumber);
  }

  bool is_float = overflowed;
  if (peek_or_nul() == '.') {
    is_float = true;
    ++index_;
    // A text that ends after the point is reported as unfinished, any other byte as a wrong
    // number.
    if (!is_digit(peek_or_nul())) return error_at_next(index_ < text_.size() ? kInvalidNumber : kEofValue);
    index_ += digit_run(text_, index_);
  }
  if (peek_or_nul() == 'e' || peek_or_nul() == 'E') {
    is_float = true;
    ++index_;
    if (peek_or_nul() == '+' || peek_or_nul() == '-') ++index_;
    if (index_ >= text_.size()) return error_here(kEofValue);
    if (!is_digit(text_[index_++])) return error_here(kInvalidNumber);
    while (is_digit(peek_or_nul())) ++index_;
  }

  Number n;
  if (!is_float) {
    if (positive) {
      n.kind = Number::Kind::u64;
      n.u = significand;
      return n;
    }
    // The magnitude may reach 2^63, one more than the largest i64; the unsigned subtraction wraps
    // it to the bit pattern of the smallest i64 with no signed overflow.
    if (significand != 0 && significand <= (uint64_t{1} << 63)) {
      n.kind = Number::Kind::i64;
      n.i = static_cast<int64_t>(0 - significand);
      return n;
    }
    // -0 and negative integers below the i64 range are doubles.
  }
  // The whole span converts at once, correctly rounded.
  const std::string_view span = text_.substr(start, index_ - start);
  double value = 0;
  auto [end, ec] = std::from_chars(span.data(), span.data() + span.size(), value);
  // from_chars leaves value unchanged when the result is out of range, so the case is settled from
  // the text: 1e400 is an error, 1e-400 becomes zero with its sign kept.
  if (ec == std::errc::result_out_of_range) {
    if (decimal_text_overflows(span)) return error_here(kOutOfRange);
    value = positive ? 0.0 : -0.0;
  } else if (ec != std::errc() || std::isinf(value)) {
    return error_here(kOutOfRange);
  }
  n.kind = Number::Kind::f64;
  n.d = value;
  return n;
}

// Walks the same grammar as parse_number but converts nothing, so an ignored 1e400 passes.
// skip_value consumes a minus sign beforehand. The guarded increments keep index_ within the text
// when a number breaks off at its end.
Expected<void> JsonReader::skip_number() {
  const char first = peek_or_nul();
  if (index_ < text_.size()) ++index_;
  if (first == '0') {
    if (is_digit(peek_or_nul())) return error_at_next(kInvalidNumber);
  } else if (first >= '1' && first <= '9') {
    while (is_digit(peek_or_nul())) ++index_;
  } else {
    return error_here(kInvalidNumber);
  }
  if (peek_or_nul() == '.') {
    ++index_;
    if (!is_digit(peek_or_nul())) return error_at_next(kInvalidNumber);
    while (is_digit(peek_or_nul())) ++index_;
  }
  if (peek_or_nul() == 'e' || peek_or_nul() == 'E') {
    ++index_;
    if (peek_or_nul() == '+' || peek_or_nul() == '-') ++index_;
    const char d = peek_or_nul();
    if (index_ < text_.size()) ++index_;
    if (!is_digit(d)) return error_here(kInvalidNumber);
    while (is_digit(peek_or_nul())) ++index_;
  }
  return {};
}

// Builds the error for a value of the wrong type. A scalar is parsed to its end first, so the
// message can describe it and the column is its last byte; if it is itself malformed, that syntax
// error is returned instead. An opening bracket is left unread, so the column is the one before
// it.
Error JsonReader::invalid_type(std::string_view expected) {
  const size_t start = index_;
  std::string found;
  switch (peek_or_nul()) {
    case 'n': {
      ++index_;
      if (auto r = parse_ident("ull"); !r) return std::move(r).take_error();
      found = "unit value";
      break;
    }
    case 't': {
      ++index_;
      if (auto r = parse_ident("rue"); !r) return std::move(r).take_error();
      found = "boolean `true`";
      break;
    }
    case 'f': {
      ++index_;
      if (auto r = parse_ident("alse"); !r) return std::move(r).take_error();
      found = "boolean `false`";
      break;
    }
    case '-': {
      ++index_;
      auto n = parse_number(false, start);
      if (!n) return std::move(n).take_error();
      found = found_number(*n);
      break;
    }
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9': {
      auto n = parse_number(true, start);
      if (!n) return std::move(n).take_error();
      found = found_number(*n);
      break;
    }
    case '"': {
      ++index_;
      auto s = parse_string_body();
      if (!s) return std::move(s).take_error();
      found = unexpected_string(*s);
      break;
    }
    case '[': found = "sequence"; break;
    case '{': found = "map"; break;
    default: return error_at_next("expected value");
  }
  return error_here(invalid_type_text(found, expected));
}

Expected<std::string> JsonReader::read_string() {
  const auto peek = peek_value_start();
  if (!peek) return error_at_next(kEofValue);
  if (*peek != '"') return invalid_type("a string");
  ++index_;
  return parse_string_body();
}

Expected<bool> JsonReader::read_bool() {
  const auto peek = peek_value_start();
  if (!peek) return error_at_next(kEofValue);
  if (*peek == 't' || *peek == 'f') {
    ++index_;
    if (auto r = parse_ident(*peek == 't' ? "rue" : "alse"); !r) return std::move(r).take_error();
    return *peek == 't';
  }
  return invalid_type("a boolean");
}

Expected<JsonReader::Number> JsonReader::read_number() {
  const auto peek = peek_value_start();
  if (!peek) return error_at_next(kEofValue);
  // Taken before the sign is consumed, because parse_number converts the span from here and needs
  // the minus in it.
  const size_t start = index_;
  if (*peek == '-') {
    ++index_;
    return parse_number(false, start);
  }
  if (is_digit(*peek)) return parse_number(true, start);
  return error_at_next("expected value");
}

// Shared by read_u64, read_u32 and read_u16; max must be the limit of T, or the cast could lose
// bits. An exact integer out of range is an invalid value, while a double is an invalid type even
// when whole: for u16, 70000 and -1 fail by value, 3.0 and -0 by type.
template <class T>
Expected<T> JsonReader::read_unsigned(std::string_view expected, uint64_t max) {
  const auto peek = peek_value_start();
  if (!peek) return error_at_next(kEofValue);
  if (*peek != '-' && !is_digit(*peek)) return invalid_type(expected);
  auto n = read_number();
  if (!n) return std::move(n).take_error();
  switch (n->kind) {
    case Number::Kind::u64:
      if (n->u > max) return error_here(invalid_value_text("integer `" + std::to_string(n->u) + "`", expected));
      return static_cast<T>(n->u);
    case Number::Kind::i64:
      return error_here(invalid_value_text("integer `" + std::to_string(n->i) + "`", expected));
    case Number::Kind::f64: break;
  }
  return error_here(invalid_type_text(unexpected_float(n->d), expected));
}

Expected<uint64_t> JsonReader::read_u64() {
  return read_unsigned<uint64_t>("u64", std::numeric_limits<uint64_t>::max());
}
Expected<uint32_t> JsonReader::read_u32() {
  return read_unsigned<uint32_t>("u32", std::numeric_limits<uint32_t>::max());
}
Expected<uint16_t> JsonReader::read_u16() {
  return read_unsigned<uint16_t>("u16", std::numeric_limits<uint16_t>::max());
}

// Non-negative integers arrive as u64, so only they need the upper bound; those of kind i64 fit
// already. An integer below the i64 range arrives as a double and is refused by type.
Expected<int64_t> JsonReader::read_i64() {
  const auto peek = peek_value_start();
  if (!peek) return error_at_next(kEofValue);
  if (*peek != '-' && !is_digit(*peek)) return invalid_type("i64");
  auto n = read_number();
  if (!n) return std::move(n).take_error();
  switch (n->kind) {
    case Number::Kind::u64:
      if (n->u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        return error_here(invalid_value_text("integer `" + std::to_string(n->u) + "`", "i64"));
      }
      return static_cast<int64_t>(n->u);
    case Number::Kind::i64: return n->i;
    case Number::Kind::f64: break;
  }
  return error_here(invalid_type_text(unexpected_float(n->d), "i64"));
}

Expected<double> JsonReader::read_f64() {
  const auto peek = peek_value_start();
  if (!peek) return error_at_next(kEofValue);
  if (*peek != '-' && !is_digit(*peek)) return invalid_type("f64");
  auto n = read_number();
  if (!n) return std::move(n).take_error();
  switch (n->kind) {
    case Number::Kind::u64: return static_cast<double>(n->u);
    case Number::Kind::i64: return static_cast<double>(n->i);
    case Number::Kind::f64: break;
  }
  return n->d;
}

Expected<float> JsonReader::read_f32() {
  const auto peek = peek_value_start();
  if (!peek) return error_at_next(kEofValue);
  if (*peek != '-' && !is_digit(*peek)) return invalid_type("f32");
  auto n = read_number();
  if (!n) return std::move(n).take_error();
  switch (n->kind) {
    case Number::Kind::u64: return static_cast<float>(n->u);
    case Number::Kind::i64: return static_cast<float>(n->i);
    case Number::Kind::f64: break;
  }
  return static_cast<float>(n->d);
}

// Gathers the digits itself, since parse_number would turn an integer beyond 64 bits into a
// double. It stops at the first byte that is no digit, so the point in 1.5 is left unread.
Expected<u128> JsonReader::read_u128() {
  const auto peek = peek_value_start();
  if (!peek) return error_at_next(kEofValue);
  if (*peek == '-') return error_at_next(kOutOfRange);
  const char first = peek_or_nul();
  if (index_ < text_.size()) ++index_;
  u128 value = 0;
  bool overflowed = false;
  if (first == '0') {
    if (is_digit(peek_or_nul())) return error_at_next(kInvalidNumber);
  } else if (first >= '1' && first <= '9') {
    // The first 38 digits cannot overflow: they are gathered in two 64-bit
    // chunks of at most 19 digits, which costs one 128-bit multiplication.
    const char* p = text_.data() + index_;
    const char* const end = text_.data() + text_.size();
    // The first digit and up to 18 more stay below 10^19, which fits in 64 bits.
    const char* stop = p + std::min<ptrdiff_t>(end - p, 18);
    uint64_t head = static_cast<uint64_t>(first - '0');
    while (p < stop && is_digit(*p)) head = head * 10 + static_cast<uint64_t>(*p++ - '0');
    value = head;
    if (p < end && is_digit(*p)) {
      // With up to 19 further digits, scale reaches at most 10^19, which still fits in 64 bits.
      // For a number of 25 digits, head holds 19, tail the last 6, and scale is 10^6.
      stop = p + std::min<ptrdiff_t>(end - p, 19);
      uint64_t tail = 0;
      uint64_t scale = 1;
      while (p < stop && is_digit(*p)) {
        tail = tail * 10 + static_cast<uint64_t>(*p++ - '0');
        scale *= 10;
      }
      value = value * scale + tail;
    }
    index_ = static_cast<size_t>(p - text_.data());
    // Compared against constants: a 128-bit division per digit would be slow.
    constexpr u128 kLimit = ~u128{0} / 10;
    constexpr unsigned kLastDigit = static_cast<unsigned>(~u128{0} % 10);
    while (is_digit(peek_or_nul())) {
      const unsigned digit = static_cast<unsigned>(peek_or_nul() - '0');
      // Reached from the 39th digit on. The largest u128 ends in 5, so when value equals kLimit a
      // 5 fits and a 6 does not. After an overflow the digits are still consumed, which puts the
      // error at the end of the number.
      if (value > kLimit || (value == kLimit && digit > kLastDigit)) overflowed = true;
      if (!overflowed) value = value * 10 + digit;
      ++index_;
    }
  } else {
    return error_here(kInvalidNumber);
  }
  if (overflowed) return error_here(kOutOfRange);
  return value;
}

// False means that no null was there and the caller reads the value itself; this includes the end
// of the text, where that next read reports the error. Another word starting with n is an error.
Expected<bool> JsonReader::read_null() {
  const auto peek = peek_value_start();
  if (peek != 'n') return false;
  ++index_;
  if (auto r = parse_ident("ull"); !r) return std::move(r).take_error();
  return true;
}

// Steps over one value. Each turn of the outer loop takes a scalar or an opening bracket; the
// inner loop closes what ends or finds the comma; in an object the key and colon are passed before
// the next turn. For [1,{}] frames grows to [{ and is empty again at the last bracket. enter is
// not called, so skipped nesting does not count towards the depth limit.
Expected<void> JsonReader::skip_value() {
  // Iterative, with the open brackets kept in a string, so that an ignored
  // member of any depth costs no stack.
  std::string frames;
  for (;;) {
    const auto peek = peek_value_start();
    if (!peek) return error_at_next(kEofValue);
    bool opened = false;
    switch (*peek) {
      case 'n': ++index_; if (auto r = parse_ident("ull"); !r) return r; break;
      case 't': ++index_; if (auto r = parse_ident("rue"); !r) return r; break;
      case 'f': ++index_; if (auto r = parse_ident("alse"); !r) return r; break;
      case '-': ++index_; if (auto r = skip_number(); !r) return r; break;
      case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
        if (auto r = skip_number(); !r) return r;
        break;
      case '"': ++index_; if (auto r = skip_string_body(); !r) return r; break;
      case '[': case '{':
        ++index_;
        frames.push_back(*peek);
        opened = true;
        break;
      default: return error_at_next("expected value");
    }
    if (frames.empty()) return {};
    // After a value (or a fresh bracket): close brackets, or find the comma
    // that starts the next element or member.
    bool accept_comma = !opened;
    for (;;) {
      const char frame = frames.back();
      const auto next = peek_value_start();
      if (!next) return error_at_next(frame == '[' ? "EOF while parsing a list" : "EOF while parsing an object");
      // Right after an opening bracket accept_comma is false, so [,1] is not passed here but fails
      // as a missing value on the next turn.
      if (*next == ',' && accept_comma) {
        ++index_;
        break;
      }
      if ((*next == ']' && frame == '[') || (*next == '}' && frame == '{')) {
        ++index_;
        frames.pop_back();
        if (frames.empty()) return {};
        // The closed bracket is itself a finished value of the enclosing one, so a comma may
        // follow.
        accept_comma = true;
        continue;
      }
      if (accept_comma) return error_at_next(frame == '[' ? "expected `,` or `]`" : "expected `,` or `}`");
      break;
    }
    if (frames.back() == '{') {
      const auto key = peek_value_start();
      if (!key) return error_at_next("EOF while parsing an object");
      // A trailing comma in a skipped object ends here too, since the brace after it is no quote.
      if (*key != '"') return error_at_next("key must be a string");
      ++index_;
      if (auto r = skip_string_body(); !r) return r;
      const auto colon = peek_value_start();
      if (!colon) return error_at_next("EOF while parsing an object");
      if (*colon != ':') return error_at_next("expected `:`");
      ++index_;
    }
  }
}

Expected<void> JsonReader::finish() {
  if (peek_value_start()) return error_at_next("trailing characters");
  return {};
}

// The counter fails on reaching zero, so a reader with n levels left can open n - 1 more.
Expected<void> JsonReader::enter() {
  if (--remaining_depth_ == 0) return error_at_next("recursion limit exceeded");
  return {};
}

// Call before each element with a flag that starts true. A false result leaves the closing bracket
// unread for end_array; a true one leaves index_ at the element, with the comma before it
// consumed.
Expected<bool> JsonReader::next_element(bool& first) {
  const auto peek = peek_value_start();
  if (!peek) return error_at_next("EOF while parsing a list");
  if (*peek == ']') return false;
  if (first) {
    first = false;
    return true;
  }
  if (*peek != ',') return error_at_next("expected `,` or `]`");
  ++index_;
  const auto next = peek_value_start();
  if (!next) return error_at_next(kEofValue);
  if (*next == ']') return error_at_next("trailing comma");
  return true;
}

// Does for members what next_element does for elements, and reads the key as well. An empty
// optional leaves the closing brace for end_object; otherwise the colon comes next. The view may
// point into key_scratch_, so use or copy it before another key is read, including one of a nested
// object.
Expected<std::optional<std::string_view>> JsonReader::next_key_view(bool& first) {
  // The compact layout this system writes: the key's quote right after the
  // brace or the comma.
  const size_t size = text_.size();
  if (index_ + 1 < size) {
    // For the first key index_ is at the quote itself, otherwise at the comma before it. Any other
    // layout falls through to the general path with index_ and first unchanged.
    const size_t quote = first ? index_ : index_ + 1;
    if ((first || text_[index_] == ',') && text_[quote] == '"') {
      first = false;
      index_ = quote + 1;
      auto key = parse_string_view(key_scratch_);
      if (!key) return std::move(key).take_error();
      return std::optional<std::string_view>(*key);
    }
  }
  auto peek = peek_value_start();
  if (!peek) return error_at_next("EOF while parsing an object");
  if (*peek == '}') return std::optional<std::string_view>{};
  // A comma before the first key takes the next branch and then fails as a key that is no string.
  if (*peek == ',' && !first) {
    ++index_;
    peek = peek_value_start();
  } else if (first) {
    first = false;
  } else {
    return error_at_next("expected `,` or `}`");
  }
  if (!peek) return error_at_next(kEofValue);
  if (*peek == '}') return error_at_next("trailing comma");
  if (*peek != '"') return error_at_next("key must be a string");
  ++index_;
  auto key = parse_string_view(key_scratch_);
  if (!key) return std::move(key).take_error();
  return std::optional<std::string_view>(*key);
}

Expected<std::optional<std::string>> JsonReader::next_key(bool& first) {
  auto key = next_key_view(first);
  if (!key) return std::move(key).take_error();
  if (!*key) return std::optional<std::string>{};
  return std::optional<std::string>(std::string(**key));
}

Expected<void> JsonReader::read_colon_slow() {
  const auto peek = peek_value_start();
  if (!peek) return error_at_next("EOF while parsing an object");
  if (*peek != ':') return error_at_next("expected `:`");
  ++index_;
  return {};
}

// Consumes the bracket that next_element leaves. After a comma it looks further to tell a trailing
// comma from extra elements: where two are expected, [1,2,] and [1,2,3] fail with different texts.
Expected<void> JsonReader::end_array() {
  const auto peek = peek_value_start();
  if (!peek) return error_at_next("EOF while parsing a list");
  if (*peek == ']') {
    ++index_;
    return {};
  }
  if (*peek == ',') {
    ++index_;
    const auto next = peek_value_start();
    return error_at_next(next == ']' ? "trailing comma" : "trailing characters");
  }
  return error_at_next("trailing characters");
}

// Unlike end_array it leaves a comma unread, so the error names the comma itself, and a further
// member is reported as a trailing comma too.
Expected<void> JsonReader::end_object() {
  const auto peek = peek_value_start();
  if (!peek) return error_at_next("EOF while parsing an object");
  if (*peek == '}') {
    ++index_;
    return {};
  }
  return error_at_next(*peek == ',' ? "trailing comma" : "trailing characters");
}

Expected<std::string> json_read_text(JsonReader& reader) { return reader.read_string(); }

// When read_null answers false the value is still unread, so read_string starts on it and gives
// the error for a wrong type or the end of the text.
Expected<std::optional<std::string>> json_read_option(JsonReader& reader) {
  auto is_null = reader.read_null();
  if (!is_null) return std::move(is_null).take_error();
  if (*is_null) return std::optional<std::string>{};
  auto text = reader.read_string();
  if (!text) return std::move(text).take_error();
  return std::optional<std::string>(std::move(*text));
}

}  // namespace vallix

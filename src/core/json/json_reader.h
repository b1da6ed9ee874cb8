// A strict streaming JSON reader over an in-memory text, and the record
// readers built on it read straight from the text into their records, with no
// document tree in between.
//
// Its error texts are the ones the rest of the system (and the files it wrote
// in the past) expect: a message such as "expected `,` or `}`" or
// "invalid type: integer `-1`, expected a string", followed by
// " at line L column C". L counts from 1; C is the number of bytes of line L
// that were consumed when the error was found, so an error about the byte at
// hand counts that byte too.
//
// Arrays and objects may nest 127 deep; entering the 128th level fails with
// "recursion limit exceeded", so a hostile file cannot exhaust the stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/expected.h"

namespace vallix {

using u128 = unsigned __int128;

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  // One number as the text wrote it: non-negative integers as u64, negative
  // integers as i64, everything else (fraction, exponent, -0, integers beyond
  // the 64-bit ranges) as a double.
  struct Number {
    enum class Kind { u64, i64, f64 } kind = Kind::u64;
    uint64_t u = 0;
    int64_t i = 0;
    double d = 0;
  };

  std::string_view text() const { return text_; }
  size_t position() const { return index_; }

  // Skips JSON whitespace (space, tab, line feed, carriage return) and returns
  // the next byte without consuming it; none at the end of the text.
  std::optional<char> peek_value_start() {
    while (index_ < text_.size() && is_json_whitespace(text_[index_])) ++index_;
    return peek();
  }
  void advance() { ++index_; }

  // An error at the current position, or one that also counts the next byte.
  Error error_here(std::string_view message) const;
  Error error_at_next(std::string_view message) const;

  // Scalars. Each skips leading whitespace, reads one value and leaves the
  // reader just after it. `expected` names the wanted type in error texts.
  Expected<std::string> read_string();  // expects "a string"
  Expected<bool> read_bool();           // expects "a boolean"
  Expected<uint64_t> read_u64();
  Expected<uint32_t> read_u32();
  Expected<uint16_t> read_u16();
  Expected<int64_t> read_i64();
  Expected<double> read_f64();
  Expected<float> read_f32();  // read as a double, then rounded to single
  // Digits only, the full 128-bit range, never through a float.
  Expected<u128> read_u128();
  // Any JSON number (after whitespace).
  Expected<Number> read_number();

  // For optional values: consumes a literal null and returns true; returns
  // false without consuming anything when another value starts here.
  Expected<bool> read_null();

  // Reads and drops one value of any shape, checking only that it is JSON.
  Expected<void> skip_value();

  // The error for a value of the wrong kind at the current position: scalars
  // are consumed so the text can name them ("integer `5`"), arrays and
  // objects are not.
  Error invalid_type(std::string_view expected);

  // Only whitespace may follow the top-level value.
  Expected<void> finish();

  // Arrays and objects, element by element. After the opening bracket has
  // been consumed (with enter() before it), call next_element or next_key
  // until they report the end, then end_array / end_object.
  Expected<void> enter();  // takes one nesting level; call before consuming [ or {
  void leave() { ++remaining_depth_; }
  Expected<bool> next_element(bool& first);
  // The next member's key, or none at the closing brace. A key must be
  // followed by read_colon() and then by the member's value.
  Expected<std::optional<std::string>> next_key(bool& first);
  // The same key without a copy: a view into the text, or (when the key has
  // escapes) into a buffer of the reader that the next key reuses.
  Expected<std::optional<std::string_view>> next_key_view(bool& first);
  Expected<void> read_colon() {
    if (index_ < text_.size() && text_[index_] == ':') {
      ++index_;
      return {};
    }
    return read_colon_slow();
  }
  Expected<void> end_array();
  Expected<void> end_object();

  // The body of a string whose opening quote has been consumed, with every
  // escape resolved and checked to be UTF-8.
  Expected<std::string> parse_string_body();
  // The same body as a view: into the text when it has no escapes, else into
  // `scratch` (overwritten) with the escapes resolved.
  Expected<std::string_view> parse_string_view(std::string& scratch);

 private:
  struct Position {
    size_t line;
    size_t column;
  };
  Position position_of(size_t index) const;
  std::optional<char> peek() const {
    if (index_ < text_.size()) return text_[index_];
    return std::nullopt;
  }
  static bool is_json_whitespace(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
  Expected<void> read_colon_slow();
  char peek_or_nul() const { return index_ < text_.size() ? text_[index_] : '\0'; }
  Expected<void> parse_ident(std::string_view rest);
  Expected<Number> parse_number(bool positive, size_t start);
  Expected<void> skip_number();
  Expected<void> skip_string_body();
  Expected<uint16_t> decode_hex_escape();
  Expected<void> parse_escape(std::string& out);
  Expected<void> parse_unicode_escape(std::string& out);
  template <class T>
  Expected<T> read_unsigned(std::string_view expected, uint64_t max);

  std::string_view text_;
  size_t index_ = 0;
  int remaining_depth_ = 128;
  std::string scratch_;      // string bodies with escapes, before they are copied out
  std::string key_scratch_;  // the last key with escapes (next_key_view)
};

// The text value at the reader's position: a JSON string with every escape
// resolved; anything else fails ("invalid type: ..., expected a string").
Expected<std::string> json_read_text(JsonReader& reader);

// null (none) or a JSON string (its text).
Expected<std::optional<std::string>> json_read_option(JsonReader& reader);

// Texts that name a value in error messages ("integer `-1`",
// "floating point `28.5`", "string \"abc\"", "unit value", "sequence", ...)
// and the error messages built from them.
std::string unexpected_float(double value);
std::string unexpected_string(std::string_view text);
std::string invalid_type_text(std::string_view found, std::string_view expected);
std::string invalid_value_text(std::string_view found, std::string_view expected);
std::string invalid_length_text(size_t length, std::string_view expected);
std::string missing_field_text(std::string_view key);
std::string duplicate_field_text(std::string_view key);

}  // namespace vallix

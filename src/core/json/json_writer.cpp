// Compact JSON output. See json_writer.h for the rules; the float layout is
// the one the page and the scan cache have always read: plain notation in a
// band around 1, exponent notation with an explicit sign outside it.
#include "core/json/json_writer.h"

#include <charconv>
#include <cmath>

#include "core/json/float_digits.h"
#include "core/json/plain_run.h"

namespace vallix {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Digits "15" with exponent 16 lie above the plain band of a double and become 1.5e+16; a single
// digit takes no point, as in 1e-7. The digits must not be empty, since the first is read
// directly.
void append_float(std::string& out, const FloatDigits& d, int min_plain, int max_plain) {
  if (d.negative) out.push_back('-');
  const int count = static_cast<int>(d.digits.size());
  if (d.exponent >= min_plain && d.exponent <= max_plain) {
    // The ".0" keeps a double such as 2.0 from being read back as an integer.
    if (append_plain_digits(out, d)) out += ".0";
    return;
  }
  out.push_back(d.digits[0]);
  if (count > 1) {
    out.push_back('.');
    out.append(d.digits, 1);
  }
  out.push_back('e');
  out.push_back(d.exponent < 0 ? '-' : '+');
  append_u64(out, static_cast<uint64_t>(d.exponent < 0 ? -d.exponent : d.exponent));
}

// Exactly 19 digits, with leading zeros.
void append_padded(std::string& out, uint64_t value) {
  // Filled from the right, so 42 gets seventeen zeros in front. The value must be below 10^19, as
  // a remainder by kChunk is; a twentieth digit would be lost.
  char buffer[19];
  for (int i = 18; i >= 0; --i) {
    buffer[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(buffer, sizeof buffer);
}

}  // namespace

// Copies whole plain runs and escapes the single byte that ends a run: a"b gives a, then \", then
// b.
void append_json_string(std::string& out, std::string_view text) {
  out.push_back('"');
  size_t run = 0;  // start of the bytes not yet copied
  bool high = false;  // not needed here: UTF-8 is copied as it is
  for (;;) {
    const size_t i = plain_run_end(text, run, high);
    out.append(text, run, i - run);
    // Tested after the copy, so the tail is written, and before text[i] is read, which would lie
    // past the end.
    if (i == text.size()) break;
    run = i + 1;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        out += "\\u00";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
    }
  }
  out.push_back('"');
}

std::string json_string(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  append_json_string(out, text);
  return out;
}

void append_u64(std::string& out, uint64_t value) {
  // The longest value has 20 digits, so to_chars cannot run out of room and ec needs no check.
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, end);
}

void append_i64(std::string& out, int64_t value) {
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, end);
}

void append_u128(std::string& out, u128 value) {
  // In chunks of 19 decimal digits, so that only two 128-bit divisions are
  // needed rather than one per digit.
  constexpr uint64_t kChunk = 10'000'000'000'000'000'000ULL;
  if (value <= UINT64_MAX) {
    append_u64(out, static_cast<uint64_t>(value));
    return;
  }
  // The low 19 digits are split off first but written last: 2^64 leaves 1 above and
  // 8446744073709551616 below.
  const uint64_t low = static_cast<uint64_t>(value % kChunk);
  value /= kChunk;
  if (value <= UINT64_MAX) {
    append_u64(out, static_cast<uint64_t>(value));
  } else {
    // The largest u128 leaves 34028236692093846346 here, which exceeds 64 bits and is written as
    // 3, then 4028236692093846346.
    append_u64(out, static_cast<uint64_t>(value / kChunk));
    append_padded(out, static_cast<uint64_t>(value % kChunk));
  }
  // Padding keeps inner zeros: 10^20 is 10 followed by nineteen zeros, not 100.
  append_padded(out, low);
}

void append_f64(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  append_float(out, shortest_digits(value), -5, 15);
}

void append_f32(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  append_float(out, shortest_digits(value), -6, 12);
}

// The first member of a container turns its flag from '0' to '1' without a comma; later ones add
// the comma. A value after a key takes none, because the key already did this step. At top level
// nothing is written.
void JsonWriter::separate() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (!has_member_.empty()) {
    if (has_member_.back() == '1') out_.push_back(',');
    has_member_.back() = '1';
  }
}

std::string& JsonWriter::value_slot() {
  separate();
  return out_;
}

JsonWriter& JsonWriter::begin_object() {
  // Must precede the push: the comma and the mark belong to the parent, whose flag is on top only
  // until then.
  separate();
  out_.push_back('{');
  has_member_.push_back('0');
  return *this;
}

JsonWriter& JsonWriter::end_object() {
  // Needs a matching begin, since pop_back on an empty string is undefined.
  has_member_.pop_back();
  out_.push_back('}');
  return *this;
}

JsonWriter& JsonWriter::begin_array() {
  separate();
  out_.push_back('[');
  has_member_.push_back('0');
  return *this;
}

JsonWriter& JsonWriter::end_array() {
  has_member_.pop_back();
  out_.push_back(']');
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  separate();
  append_json_string(out_, name);
  out_.push_back(':');
  after_key_ = true;
  return *this;
}

JsonWriter& JsonWriter::null() {
  separate();
  out_ += "null";
  return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
  separate();
  out_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
  separate();
  append_json_string(out_, text);
  return *this;
}

JsonWriter& JsonWriter::u64(uint64_t value) {
  separate();
  append_u64(out_, value);
  return *this;
}

JsonWriter& JsonWriter::i64(int64_t value) {
  separate();
  append_i64(out_, value);
  return *this;
}

JsonWriter& JsonWriter::u128(vallix::u128 value) {
  separate();
  append_u128(out_, value);
  return *this;
}

JsonWriter& JsonWriter::f64(double value) {
  separate();
  append_f64(out_, value);
  return *this;
}

JsonWriter& JsonWriter::f32(float value) {
  separate();
  append_f32(out_, value);
  return *this;
}

JsonWriter& JsonWriter::raw(std::string_view json) {
  // The text is not checked: an empty one after a key would leave that member without a value.
  separate();
  out_ += json;
  return *this;
}

}  // namespace vallix

// Compact JSON text as every part of the core writes it: replies to the page,
// the scan cache, trash manifests.
//
// Strings escape only what JSON requires (quote, backslash, control
// characters); everything else, "/" and U+007F included, stays as UTF-8.
// Floats print the shortest text that reads back to the same value at the
// value's own precision, so an f32 0.1 prints "0.1" rather than the digits of
// its double widening. Numbers never go through printf: output does not
// depend on the process locale, which GTK sets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vallix {

using u128 = unsigned __int128;

// `text` as a JSON string, quotes included.
std::string json_string(std::string_view text);
void append_json_string(std::string& out, std::string_view text);

void append_u64(std::string& out, uint64_t value);
void append_i64(std::string& out, int64_t value);
// All digits of the full value (up to 39), never through a float.
void append_u128(std::string& out, u128 value);

// Shortest round-trip text. Plain notation for a decimal exponent of -5..15
// (f64) or -6..12 (f32), with ".0" on integral values ("2.0", "0.00001");
// exponent notation otherwise ("1e-7", "1.5e+16"). "-0.0" keeps its sign.
// NaN and the infinities have no JSON form and print null.
void append_f64(std::string& out, double value);
void append_f32(std::string& out, float value);

// Writes one JSON value into `out`, adding the commas between members and
// elements. Keys and values must alternate inside objects; the writer does not
// check the shape, it only separates.
//
//   JsonWriter w(out);
//   w.begin_object().key("count").u64(3).key("ok").boolean(true).end_object();
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  JsonWriter& begin_object();
  JsonWriter& end_object();
  JsonWriter& begin_array();
  JsonWriter& end_array();
  JsonWriter& key(std::string_view name);

  JsonWriter& null();
  JsonWriter& boolean(bool value);
  JsonWriter& string(std::string_view text);
  JsonWriter& u64(uint64_t value);
  JsonWriter& i64(int64_t value);
  JsonWriter& u128(vallix::u128 value);
  JsonWriter& f64(double value);
  JsonWriter& f32(float value);
  // Already-formed JSON text, inserted as one value.
  JsonWriter& raw(std::string_view json);

  // Hands the buffer to a writer function of another record (for example
  // serialize_photo) after the separator this position needs.
  std::string& value_slot();

  std::string& out() { return out_; }

 private:
  void separate();

  std::string& out_;
  // One flag per open object or array ('1' once it has a member): a string,
  // whose short form keeps the usual depths free of allocations.
  std::string has_member_;
  bool after_key_ = false;
};

}  // namespace vallix

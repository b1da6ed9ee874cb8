// CBOR as project files write it: definite lengths only, the shortest head
// for every integer and length, floats in the shortest of half, single and
// double precision that gives back the same value, no tags, and map pairs in
// the order the caller writes them (never sorted). General CBOR libraries
// sort keys or lack half floats, and the file's bytes are part of its format.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vallix::cbor {

// Appends to one growing buffer; cannot fail.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  Writer& head(uint8_t major, uint64_t argument);
  Writer& uint(uint64_t value) { return head(0, value); }
  Writer& integer(int64_t value);
  Writer& text(std::string_view value);
  Writer& bytes(std::string_view value);
  Writer& map(uint64_t pairs) { return head(5, pairs); }
  Writer& array(uint64_t items) { return head(4, items); }
  Writer& boolean(bool value);
  Writer& null();
  Writer& float64(double value);
  // Already-encoded CBOR, inserted as it is.
  Writer& raw(std::string_view encoded);

  std::string& out() { return out_; }

 private:
  std::string& out_;
};

// IEEE half precision: the bits of the nearest half (ties to even), and the
// double a half's bits stand for.
uint16_t half_bits(double value);
double half_value(uint16_t bits);

}  // namespace vallix::cbor

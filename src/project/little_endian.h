// The project file's integers outside CBOR (the prefix's version and header
// length, the body's manifest and blob lengths) are little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vallix::container {

// Appends the low `count` bytes of `value`, least significant first.
inline void append_le(std::string& out, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The value of the first `count` bytes of `bytes`; the caller checked there
// are that many.
inline uint64_t read_le(std::string_view bytes, int count) {
  uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[i]);
  return value;
}

}  // namespace vallix::container

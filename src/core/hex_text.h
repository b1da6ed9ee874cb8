// Lower-case hexadecimal text of raw bytes, two digits per byte: how digests
// are written in the catalogue and in preview file names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vallix {

std::string hex_text(const unsigned char* bytes, size_t count);

// The value of one hexadecimal digit of either case; -1 for any other byte.
inline int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace vallix

/*
 * Sizes the text up front, then fills two digits per byte, high nibble first: 0xA3 gives "a3".
 */
#include "core/hex_text.h"

namespace vallix {

std::string hex_text(const unsigned char* bytes, size_t count) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text(2 * count, '0');
  for (size_t i = 0; i < count; ++i) {
    text[2 * i] = kHex[bytes[i] >> 4];
    text[2 * i + 1] = kHex[bytes[i] & 0x0F];
  }
  return text;
}

}  // namespace vallix

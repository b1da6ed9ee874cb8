/*
 * Builds the quoted form in one pass over repaired UTF-8, trying each byte as a named escape, then
 * as a control character, then as itself.
 */
#include "core/quoted_text.h"

#include <charconv>
#include <cstdint>

#include "core/path_text.h"

namespace vallix {
namespace {

// The escape of a character by name, or none.
const char* named_escape(unsigned char c) {
  switch (c) {
    case '\t':
      return "\\t";
    case '\r':
      return "\\r";
    case '\n':
      return "\\n";
    case '\\':
      return "\\\\";
    case '"':
      return "\\\"";
    case '\0':
      return "\\0";
    default:
      return nullptr;
  }
}

void append_code_point(std::string& out, uint32_t code_point) {
  // Eight hex digits hold any 32-bit value, so to_chars cannot run out of room and `ec` needs no
  // check.
  char hex[8];
  auto [end, ec] = std::to_chars(hex, hex + sizeof hex, code_point, 16);
  out += "\\u{";
  out.append(hex, end);
  out += "}";
}

}  // namespace

std::string quoted_text(std::string_view text) {
  std::string out = "\"";
  // After this repair 0xC2 can only be a lead byte followed by its continuation byte, which the
  // two-byte test below relies on.
  const std::string valid = lossy_path_text(text);
  for (size_t i = 0; i < valid.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(valid[i]);
    if (const char* name = named_escape(c)) {
      out += name;
    } else if (c < 0x20 || c == 0x7F) {
      append_code_point(out, c);
    } else if (c == 0xC2 && i + 1 < valid.size() && static_cast<unsigned char>(valid[i + 1]) < 0xA0) {
      // U+0080-U+009F: two bytes, 0xC2 and the code point's low six bits.
      append_code_point(out, (static_cast<unsigned char>(valid[i + 1]) & 0x3Fu) | 0x80u);
      // Steps over the continuation byte: 0xC2 0x85 gave 0x05 | 0x80 = 0x85.
      ++i;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  out += "\"";
  return out;
}

}  // namespace vallix

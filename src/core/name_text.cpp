/*
 * Turns free text into a piece of a file name by decoding UTF-8 one code point at a time, swapping
 * refused characters for spaces and then trimming. Trimming comes last so that spaces made by the
 * swap vanish at the ends too: "/a:" becomes "a". Bytes that do not decode pass through unchanged.
 */
#include "core/name_text.h"

namespace vallix {
namespace {

bool is_replaced(char32_t c) {
  if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) return true;
  return c < 0x80 && std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
}

// Start of the character that ends at `end` (> 0).
size_t previous_start(std::string_view s, size_t end) {
  size_t p = end - 1;
  while (p > 0 && (static_cast<unsigned char>(s[p]) & 0xC0) == 0x80 && end - p < 4) --p;
  return p;
}

}  // namespace

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

char32_t code_point_at(std::string_view text, size_t i, size_t& length) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  length = 1;
  if (b0 < 0x80) return b0;
  const size_t n = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  // A stray continuation byte or a sequence cut off by the end counts as one byte, so callers
  // still advance.
  if (n == 0 || i + n > text.size()) return 0xFFFD;
  // The mask drops the length bits: n = 3 keeps the low 4.
  char32_t c = b0 & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (b & 0x3F);
  }
  length = n;
  return c;
}

std::string_view trim_white_space(std::string_view s) {
  size_t begin = 0, length = 1;
  while (begin < s.size() && is_white_space(code_point_at(s, begin, length))) begin += length;
  size_t end = s.size();
  while (end > begin) {
    const size_t p = previous_start(s, end);
    // The length test stops at stray continuation bytes after white space: previous_start steps
    // back over them, but the decoded character ends before end.
    if (!is_white_space(code_point_at(s, p, length)) || p + length != end) break;
    end = p;
  }
  return s.substr(begin, end - begin);
}

std::string clean_name_part(std::string_view text) {
  std::string cleaned;
  cleaned.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t length = 1;
    const char32_t c = code_point_at(text, i, length);
    if (is_replaced(c))
      cleaned += ' ';
    else
      cleaned.append(text.substr(i, length));
    i += length;
  }
  return std::string(trim_white_space(cleaned));
}

}  // namespace vallix

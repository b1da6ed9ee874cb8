#include "core/path_text.h"

#include <cstdint>

namespace vallix {
namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when none starts there.
// On failure `*consumed` is the length of the maximal invalid subpart
// (the longest prefix of a valid sequence), at least 1: one U+FFFD each.
size_t utf8_sequence(std::string_view s, size_t i, size_t* consumed) {
  auto byte = [&](size_t k) -> int { return i + k < s.size() ? static_cast<uint8_t>(s[i + k]) : -1; };
  const int b0 = byte(0);
  *consumed = 1;
  if (b0 < 0x80) return 1;
  size_t need;
  int lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (size_t k = 1; k < need; ++k) {
    const int b = byte(k);
    const int min = k == 1 ? lo : 0x80;
    const int max = k == 1 ? hi : 0xBF;
    if (b < min || b > max) {
      *consumed = k;
      return 0;
    }
  }
  return need;
}

}  // namespace

std::string lossy_path_text(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    size_t consumed;
    const size_t n = utf8_sequence(bytes, i, &consumed);
    if (n) {
      out.append(bytes.substr(i, n));
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      i += consumed;
    }
  }
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    size_t consumed;
    const size_t n = utf8_sequence(bytes, i, &consumed);
    if (!n) return false;
    i += n;
  }
  return true;
}

}  // namespace vallix

// Finding where a run of string bytes that JSON takes as they are ends: at a
// quote, a backslash or a control character. The reader stops there to end
// the string or resolve an escape, the writer to escape the byte. Sixteen
// bytes are tested at a time where the processor allows, since long path
// texts dominate the scan cache.
#pragma once

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vallix {

// The index of the first quote, backslash or control character at or after
// `i`, or the size of the text. `high` is set when a byte above 0x7F was
// passed (such text needs a UTF-8 check; pure ASCII does not).
inline size_t plain_run_end(std::string_view text, size_t i, bool& high) {
  const size_t size = text.size();
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i last_control = _mm_set1_epi8(0x1F);
  while (i + 16 <= size) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    // Unsigned c <= 0x1F exactly when min(c, 0x1F) == c.
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, last_control), bytes);
    const __m128i special =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)), control);
    const unsigned special_mask = static_cast<unsigned>(_mm_movemask_epi8(special));
    const unsigned high_mask = static_cast<unsigned>(_mm_movemask_epi8(bytes));
    if (special_mask != 0) {
      const unsigned k = static_cast<unsigned>(__builtin_ctz(special_mask));
      if (high_mask & ((1u << k) - 1)) high = true;
      return i + k;
    }
    if (high_mask) high = true;
    i += 16;
  }
#endif
  while (i < size) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\' || c < 0x20) break;
    if (c & 0x80) high = true;
    ++i;
  }
  return i;
}

}  // namespace vallix

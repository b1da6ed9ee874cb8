/*
 * Walks the bytes marker by marker and builds the copy in a new buffer, asking keeps_segment about
 * each segment that has a length. At the top of the loop p must stand where the next marker
 * begins, so each branch that goes on moves it there first. The first byte that breaks the
 * structure ends the walk with nullopt, and the partial copy is discarded.
 */
#include "trash/strip_jpeg_metadata.h"

#include <cstring>
#include <string_view>

namespace vallix {
namespace {

bool payload_starts_with(std::span<const uint8_t> payload, std::string_view prefix) {
  return payload.size() >= prefix.size() && std::memcmp(payload.data(), prefix.data(), prefix.size()) == 0;
}

// Whether a segment with a length is copied; `segment_length` counts the two
// length bytes, `payload` follows them.
bool keeps_segment(uint8_t marker, size_t segment_length, std::span<const uint8_t> payload) {
  using namespace std::string_view_literals;
  switch (marker) {
    case 0xE0:
      // The sv literal counts its written zero, so that byte is compared too: 2 length bytes plus
      // 5 make 7, and 2 plus 12 make 14 below.
      return segment_length >= 7 && payload_starts_with(payload, "JFIF\0"sv);
    case 0xE2:
      return segment_length >= 14 && payload_starts_with(payload, "ICC_PROFILE\0"sv);
    case 0xEE:
      return segment_length >= 7 && payload_starts_with(payload, "Adobe"sv);
    case 0xFE:
      return false;
    default:
      return marker < 0xE0 || marker > 0xEF;
  }
}

}  // namespace

std::optional<std::vector<uint8_t>> strip_jpeg_metadata(std::span<const uint8_t> b) {
  const size_t n = b.size();
  if (n < 2 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  std::vector<uint8_t> out;
  out.reserve(n);
  out.push_back(0xFF);
  out.push_back(0xD8);
  size_t p = 2;
  for (;;) {
    if (p >= n || b[p] != 0xFF) return std::nullopt;
    // Extra 0xFF bytes before a marker are skipped and not copied: FF FF DB becomes FF DB.
    size_t q = p;
    while (q < n && b[q] == 0xFF) ++q;
    if (q >= n) return std::nullopt;
    const uint8_t marker = b[q];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      out.push_back(0xFF);
      out.push_back(marker);
      p = q + 1;
      continue;
    }
    if (marker == 0xD9) {
      out.push_back(0xFF);
      out.push_back(0xD9);
      return out;
    }
    if (q + 2 >= n) return std::nullopt;
    const size_t length = size_t{b[q + 1]} << 8 | b[q + 2];
    // A length of 0 or 1 would make length - 2 wrap around in the subspan call.
    if (length < 2 || q + 1 + length > n) return std::nullopt;
    const bool kept = keeps_segment(marker, length, b.subspan(q + 3, length - 2));
    if (kept) {
      out.push_back(0xFF);
      out.push_back(marker);
      out.insert(out.end(), b.begin() + static_cast<std::ptrdiff_t>(q + 1),
                 b.begin() + static_cast<std::ptrdiff_t>(q + 1 + length));
    }
    p = q + 1 + length;
    if (marker == 0xDA && kept) {
      // The entropy-coded data runs to the first marker that is neither a
      // stuffed zero nor a restart marker.
      size_t j = p;
      while (j + 1 < n && !(b[j] == 0xFF && b[j + 1] != 0x00 && !(b[j + 1] >= 0xD0 && b[j + 1] <= 0xD7))) ++j;
      if (j + 1 >= n) return std::nullopt;
      out.insert(out.end(), b.begin() + static_cast<std::ptrdiff_t>(p), b.begin() + static_cast<std::ptrdiff_t>(j));
      // Back at a marker, so the main loop handles further tables, scans or EOI.
      p = j;
    }
  }
}

}  // namespace vallix

/*
 * Walks the tag table of an ICC profile to the first description tag, turns its text into UTF-8,
 * and judges colour spaces from the result. The callers chain the steps: icc_description yields
 * the text or none, and icc_is_srgb takes that optional as it is. Numbers from the profile are
 * widened to 64 bits and pass through inside() before they are used as positions. Nothing is kept
 * between calls, so the functions depend only on their arguments.
 */
#include "filters/icc_description.h"

#include <string_view>

#include "core/path_text.h"
#include "core/unicode_lower.h"

namespace vallix::lut {
namespace {

// The caller must have checked that four bytes are there. Each byte is widened before the shift,
// because a plain byte would be promoted to signed int and 0x80 << 24 does not fit one.
uint32_t be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

// True when [offset, offset + length) lies inside `size` bytes.
bool inside(uint64_t offset, uint64_t length, uint64_t size) { return offset <= size && length <= size - offset; }

// The lead byte tells the length and each following byte carries six bits: U+00E9 gives 0xC0 | 3
// and 0x80 | 0x29, so C3 A9.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Big-endian UTF-16 code units; an unpaired surrogate becomes U+FFFD and a
// trailing odd byte is ignored.
std::string utf16be_text(std::span<const uint8_t> bytes) {
  std::string out;
  const size_t units = bytes.size() / 2;
  for (size_t i = 0; i < units; ++i) {
    const char32_t u = char32_t{bytes[2 * i]} << 8 | bytes[2 * i + 1];
    // A high surrogate in the last unit has no partner to read, so the bound is tested before the
    // next unit is touched.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      const char32_t low = char32_t{bytes[2 * i + 2]} << 8 | bytes[2 * i + 3];
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
        // extra step of i then skips the low half, which would otherwise come out as U+FFFD as
        // well.
        append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        ++i;
        continue;
      }
    }
    append_utf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
  }
  return out;
}

}  // namespace

std::optional<std::string> icc_description(std::span<const uint8_t> profile) {
  const uint64_t size = profile.size();
  // The tag table starts after the 128-byte header with a 4-byte count, so its entries begin at
  // 132.
  if (size < 132) return std::nullopt;
  const uint64_t count = be32(profile.data() + 128);
  // The count comes from the file; the cap of 256 bounds the walk however large it claims to be.
  for (uint64_t i = 0; i < count && i < 256; ++i) {
    const uint64_t entry = 132 + 12 * i;
    if (!inside(entry, 4, size)) break;
    if (std::string_view(reinterpret_cast<const char*>(profile.data() + entry), 4) != "desc") continue;
    // The first "desc" entry decides, readable or not.
    if (!inside(entry, 12, size)) return std::nullopt;
    const uint64_t offset = be32(profile.data() + entry + 4);
    const uint64_t length = be32(profile.data() + entry + 8);
    // At least four bytes are needed for the type signature read below.
    if (!inside(offset, length, size) || length < 4) return std::nullopt;
    const std::span<const uint8_t> data = profile.subspan(offset, length);
    const std::string_view type(reinterpret_cast<const char*>(data.data()), 4);
    if (type == "desc") {
      if (data.size() < 12) return std::nullopt;
      const uint64_t chars = be32(data.data() + 8);
      // The text starts after signature, reserved bytes and count, and must fit the tag's own
      // data, not merely the profile.
      if (!inside(12, chars, data.size())) return std::nullopt;
      std::string text = lossy_path_text(std::string_view(reinterpret_cast<const char*>(data.data() + 12), chars));
      while (!text.empty() && text.back() == '\0') text.pop_back();
      return text;
    }
    if (type == "mluc") {
      // 28 bytes cover the 16-byte head and the first 12-byte record, whose length and offset are
      // at 20 and 24. That offset counts from the start of the tag data, hence the check against
      // data.size().
      if (data.size() < 28) return std::nullopt;
      const uint64_t record_length = be32(data.data() + 20);
      const uint64_t record_offset = be32(data.data() + 24);
      if (!inside(record_offset, record_length, data.size())) return std::nullopt;
      return utf16be_text(data.subspan(record_offset, record_length));
    }
    return std::nullopt;
  }
  return std::nullopt;
}

bool icc_is_srgb(const std::optional<std::string>& description) {
  // A missing description passes, but one that is present and empty contains neither text and
  // fails.
  if (!description) return true;
  const std::string lower = unicode_lower(*description);
  return lower.find("srgb") != std::string::npos || lower.find("61966-2") != std::string::npos;
}

bool is_rgb_profile(std::span<const uint8_t> profile) {
  // The colour space signature is at bytes 16 to 19 of the header and is padded to four
  // characters, so the trailing space belongs to it.
  return profile.size() >= 128 && std::string_view(reinterpret_cast<const char*>(profile.data() + 16), 4) == "RGB ";
}

}  // namespace vallix::lut

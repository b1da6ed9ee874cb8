/*
 * Walks the directories of a TIFF structure held in memory and gathers orientation, date taken and
 * largest size in one RawTiffInfo. Offsets wait on a stack; each directory read may push more of
 * them. Multi-byte values are loaded in the byte order that the first two bytes give.
 */
#include "decoding/raw_tiff_walk.h"

#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/path_text.h"
#include "decoding/byte_source.h"
#include "decoding/exif_date.h"

namespace vallix {
namespace {

constexpr size_t kMaxDirectories = 32;
constexpr uint32_t kMaxSubIfds = 16;

constexpr uint16_t kShort = 3, kLong = 4, kAscii = 2;

}  // namespace

bool is_tiff_based_raw(std::span<const uint8_t> bytes) {
  return bytes.size() >= 2 && ((bytes[0] == 'I' && bytes[1] == 'I') || (bytes[0] == 'M' && bytes[1] == 'M'));
}

RawTiffInfo read_raw_tiff_info(std::span<const uint8_t> bytes) {
  RawTiffInfo info;
  const uint64_t n = bytes.size();
  if (n < 8 || !is_tiff_based_raw(bytes)) return info;
  const bool be = bytes[0] == 'M';
  const uint8_t* b = bytes.data();
  // Compares by subtraction so that offset + length cannot wrap; the first test keeps n - offset
  // from going below zero.
  auto inside = [n](uint64_t offset, uint64_t length) { return offset <= n && length <= n - offset; };

  std::vector<uint32_t> stack{load_u32(b + 4, be)};
  std::unordered_set<uint32_t> visited;
  uint64_t max_area = 0;
  while (!stack.empty()) {
    const uint32_t offset = stack.back();
    stack.pop_back();
    if (offset == 0 || uint64_t{offset} + 2 > n) continue;
    // Dropping a repeated offset ends loops of directories that point at each other. Past the
    // limit, offsets are still popped but no longer read, so the stack drains.
    if (!visited.insert(offset).second || visited.size() > kMaxDirectories) continue;

    const uint16_t count = load_u16(b + offset, be);
    uint32_t width = 0, height = 0;
    for (uint32_t i = 0; i < count; ++i) {
      const uint64_t at = uint64_t{offset} + 2 + 12 * uint64_t{i};
      // A directory cut short by the end of the bytes keeps the entries read so far.
      if (!inside(at, 12)) break;
      const uint8_t* e = b + at;
      const uint16_t tag = load_u16(e, be), type = load_u16(e + 2, be);
      const uint32_t values = load_u32(e + 4, be), field = load_u32(e + 8, be);
      // A SHORT fills only the first two bytes of the four-byte value field. In big-endian data 00
      // 64 00 00 is 100 as a SHORT but would be 6553600 if loaded whole.
      auto size_value = [&](uint32_t* out) {
        if (type == kShort) *out = load_u16(e + 8, be);
        if (type == kLong) *out = field;
      };
      switch (tag) {
        case 256:    // ImageWidth
        case 40962:  // PixelXDimension
          size_value(&width);
          break;
        case 257:    // ImageLength
        case 40963:  // PixelYDimension
          size_value(&height);
          break;
        case 274:  // Orientation
          if (type == kShort && !info.orientation) info.orientation = load_u16(e + 8, be);
          break;
        case 330:  // SubIFDs
          if (type != kLong || values == 0) break;
          // A single offset is stored in the entry itself; with several, field is the position of
          // their list.
          if (values == 1) {
            stack.push_back(field);
          } else {
            const uint32_t take = std::min(values, kMaxSubIfds);
            for (uint32_t k = 0; k < take; ++k) {
              const uint64_t item = uint64_t{field} + 4 * uint64_t{k};
              if (inside(item, 4)) stack.push_back(load_u32(b + item, be));
            }
          }
          break;
        case 34665:  // Exif IFD
          stack.push_back(field);
          break;
        case 36867: {  // DateTimeOriginal
          if (values < 19 || type != kAscii || !inside(field, 19)) break;
          std::string_view text(reinterpret_cast<const char*>(b + field), 19);
          if (!is_valid_utf8(text)) break;
          auto seconds = parse_exif_datetime(text, ':');
          if (!seconds) seconds = parse_exif_datetime(text, '-');
          // Unlike the orientation, a readable date met later replaces an earlier one.
          if (seconds) info.taken = seconds;
          break;
        }
        default:
          break;
      }
    }
    // A directory that lacks either side has area 0 and is not recorded; of equal areas the first
    // one read stays.
    const uint64_t area = uint64_t{width} * height;
    if (area > max_area) {
      info.dims = std::pair{width, height};
      max_area = area;
    }
    // The link to the next directory follows the last entry: a directory at 8 with 10 entries has
    // it at 8 + 2 + 120 = 130. A link of 0 is pushed too and skipped when popped.
    const uint64_t next = uint64_t{offset} + 2 + 12 * uint64_t{count};
    if (inside(next, 4)) stack.push_back(load_u32(b + next, be));
  }
  return info;
}

}  // namespace vallix

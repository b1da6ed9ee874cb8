/*
 * Recognises a file by its leading bytes, then passes the source to one parser per format that
 * reads just the header fields holding the dimensions. Results are (width, height), whatever order
 * the format stores them in. Reads use absolute offsets, so the parsers share no position or other
 * state. A failed read generally makes the result absent, but the HEIF parser falls back to the
 * largest extent it has collected.
 */
#include "decoding/image_size_probe.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "decoding/byte_source.h"
#include "decoding/iso_box.h"
#include "decoding/jpeg_segments.h"
#include "decoding/photo_file.h"

namespace vallix {
namespace {

using Size = std::optional<std::pair<uint32_t, uint32_t>>;
using namespace std::string_view_literals;

// A source too short to hold the magic counts as no match, so callers can test signatures in turn
// without checking the size first.
bool has(ByteSource& src, uint64_t at, std::string_view magic) {
  char buffer[16];
  if (magic.size() > sizeof buffer || !src.read(at, buffer, magic.size())) return false;
  return std::memcmp(buffer, magic.data(), magic.size()) == 0;
}

Size jpeg(ByteSource& src) {
  Size size;
  walk_jpeg_segments(src, [&](uint8_t marker, uint64_t payload, uint32_t) {
    // SOF0 ... SOF15, except DHT (C4), JPG (C8) and DAC (CC).
    if (marker < 0xC0 || marker > 0xCF || marker == 0xC4 || marker == 0xC8 || marker == 0xCC) return false;
    // Payload byte 0 is the sample precision; height follows at 1 and width at 3, hence the swap
    // when the pair is built.
    uint16_t h, w;
    if (src.u16(payload + 1, true, &h) && src.u16(payload + 3, true, &w)) size = std::pair<uint32_t, uint32_t>{w, h};
    // Stops at the first frame header even if its fields could not be read, which leaves the size
    // absent.
    return true;
  });
  return size;
}

Size png(ByteSource& src) {
  uint32_t w, h;
  // The 8-byte signature and the 4-byte chunk length put the chunk type at 12 and its data at 16.
  if (!has(src, 12, "IHDR") || !src.u32(16, true, &w) || !src.u32(20, true, &h)) return std::nullopt;
  return std::pair{w, h};
}

Size gif(ByteSource& src) {
  uint16_t w, h;
  if (!src.u16(6, false, &w) || !src.u16(8, false, &h)) return std::nullopt;
  return std::pair<uint32_t, uint32_t>{w, h};
}

Size bmp(ByteSource& src) {
  uint32_t header;
  if (!src.u32(14, false, &header)) return std::nullopt;
  // A 12-byte header is the old core form with 16-bit dimensions; headers of 40 bytes or more hold
  // signed 32-bit ones.
  if (header == 12) {
    uint16_t w, h;
    if (!src.u16(18, false, &w) || !src.u16(20, false, &h)) return std::nullopt;
    return std::pair<uint32_t, uint32_t>{w, h};
  }
  uint32_t w, h;
  if (header < 40 || !src.u32(18, false, &w) || !src.u32(22, false, &h)) return std::nullopt;
  // Widened to 64 bits so that negating the lowest height, -2147483648, cannot overflow.
  const int64_t height = static_cast<int32_t>(h), width = static_cast<int32_t>(w);
  if (width < 0) return std::nullopt;
  return std::pair<uint32_t, uint32_t>{static_cast<uint32_t>(width),
                                       static_cast<uint32_t>(height < 0 ? -height : height)};
}

Size tiff(ByteSource& src, bool be) {
  uint32_t ifd;
  uint16_t count;
  if (!src.u32(4, be, &ifd) || !src.u16(ifd, be, &count)) return std::nullopt;
  std::optional<uint32_t> w, h;
  for (uint32_t i = 0; i < count && !(w && h); ++i) {
    // Entries are 12 bytes each after the 2-byte count: with the directory at 8, entry 1 starts at
    // 22.
    const uint64_t at = uint64_t{ifd} + 2 + 12 * uint64_t{i};
    uint16_t tag, type;
    if (!src.u16(at, be, &tag) || !src.u16(at + 2, be, &type)) break;
    if (tag != 256 && tag != 257) continue;
    uint32_t value;
    // A SHORT fills only the first two bytes of the 4-byte value field; read as 32 bits, a
    // big-endian 640 would become 41943040.
    if (type == 3) {
      uint16_t v16;
      if (!src.u16(at + 8, be, &v16)) break;
      value = v16;
    } else if (type == 4) {
      if (!src.u32(at + 8, be, &value)) break;
    } else {
      continue;
    }
    (tag == 256 ? w : h) = value;
  }
  if (!w || !h) return std::nullopt;
  return std::pair{*w, *h};
}

Size webp(ByteSource& src) {
  uint8_t b[10];
  if (has(src, 12, "VP8 ")) {
    // Key frame: 3-byte frame tag, start code 9D 01 2A, then 14-bit sizes.
    if (!src.read(20, b, 10) || b[3] != 0x9D || b[4] != 0x01 || b[5] != 0x2A) return std::nullopt;
    // The top two bits of each field are a scaling hint, not part of the size, so they are masked
    // off.
    return std::pair<uint32_t, uint32_t>{load_u16(b + 6, false) & 0x3FFFu, load_u16(b + 8, false) & 0x3FFFu};
  }
  if (has(src, 12, "VP8L")) {
    if (!src.read(20, b, 5) || b[0] != 0x2F) return std::nullopt;
    const uint32_t bits = load_u32(b + 1, false);
    // Both dimensions are stored minus one in 14 bits, width lowest: stored 639 and 479 give 640 x
    // 480.
    return std::pair<uint32_t, uint32_t>{(bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
  }
  if (has(src, 12, "VP8X")) {
    // Chunk data starts at 20; the first four bytes are flags and reserved bits, then come two
    // 24-bit little-endian dimensions, each stored minus one.
    if (!src.read(24, b, 6)) return std::nullopt;
    const uint32_t w = (b[0] | b[1] << 8 | b[2] << 16) + 1u, h = (b[3] | b[4] << 8 | b[5] << 16) + 1u;
    return std::pair{w, h};
  }
  return std::nullopt;
}

// HEIF/AVIF: the "ispe" property associated with the primary item (pitm)
// through "ipma"; without those, the largest "ispe" present.
Size heif(ByteSource& src) {
  auto meta = find_iso_box(src, 0, src.size(), "meta");
  if (!meta) return std::nullopt;
  const uint64_t first = meta->payload + 4;  // meta is a full box
  auto iprp = find_iso_box(src, first, meta->end, "iprp");
  if (!iprp) return std::nullopt;
  auto ipco = find_iso_box(src, iprp->payload, iprp->end, "ipco");
  if (!ipco) return std::nullopt;
  std::vector<std::optional<std::pair<uint32_t, uint32_t>>> properties;  // index 0 = property 1
  Size largest;
  // The cap of 4096 properties bounds the memory and time a huge container can cost.
  for (uint64_t pos = ipco->payload; pos + 8 <= ipco->end && properties.size() < 4096;) {
    auto box = read_iso_box(src, pos, ipco->end);
    if (!box) break;
    std::optional<std::pair<uint32_t, uint32_t>> size;
    uint32_t w, h;
    // The extent box opens with 4 bytes of version and flags, so width is at 4 and height at 8.
    if (std::memcmp(box->type, "ispe", 4) == 0 && src.u32(box->payload + 4, true, &w) &&
        src.u32(box->payload + 8, true, &h)) {
      size = std::pair{w, h};
      // Areas are compared in 64 bits, since 70000 x 70000 already exceeds 32.
      if (!largest || uint64_t{w} * h > uint64_t{largest->first} * largest->second) largest = size;
    }
    // Boxes of other types are pushed as empty slots too, because the association table numbers
    // properties by their position among all of them.
    properties.push_back(size);
    pos = box->end;
  }
  auto pitm = find_iso_box(src, first, meta->end, "pitm");
  auto ipma = find_iso_box(src, iprp->payload, iprp->end, "ipma");
  if (!pitm || !ipma) return largest;
  uint8_t pitm_version;
  uint32_t primary;
  uint64_t at = pitm->payload + 4;
  // Version 0 stores the primary item id in 16 bits, later versions in 32.
  if (!src.u8(pitm->payload, &pitm_version) || !read_iso_uint(src, at, pitm_version != 0, &primary)) return largest;
  uint8_t version;
  uint8_t flags[3];
  uint32_t entries;
  if (!src.u8(ipma->payload, &version) || !src.read(ipma->payload + 1, flags, 3) ||
      !src.u32(ipma->payload + 4, true, &entries)) {
    return largest;
  }
  // Flag bit 0 selects 15-bit property indices over 7-bit ones; the top bit of either marks the
  // property as essential and is masked off, so 0x83 means property 3.
  const bool wide_index = flags[2] & 1;
  uint64_t pos = ipma->payload + 8;
  for (uint32_t e = 0; e < entries && pos < ipma->end; ++e) {
    uint32_t id;
    if (!read_iso_uint(src, pos, version >= 1, &id)) return largest;
    uint8_t count;
    if (!src.u8(pos++, &count)) return largest;
    // Associations of other items are read as well, because entries vary in length and the next
    // one can only be reached by stepping through this one.
    for (uint8_t a = 0; a < count; ++a) {
      uint32_t index;
      if (wide_index) {
        uint16_t v;
        if (!src.u16(pos, true, &v)) return largest;
        index = v & 0x7FFF;
        pos += 2;
      } else {
        uint8_t v;
        if (!src.u8(pos, &v)) return largest;
        index = v & 0x7F;
        pos += 1;
      }
      // Index 0 means no property, and an empty slot is some other kind of property, so the search
      // goes on to the item's next association.
      if (id == primary && index >= 1 && index <= properties.size() && properties[index - 1]) {
        return properties[index - 1];
      }
    }
  }
  return largest;
}

}  // namespace

std::optional<std::pair<uint32_t, uint32_t>> probe_image_size(ByteSource& src) {
  if (has(src, 0, "\xFF\xD8")) return jpeg(src);
  if (has(src, 0, "\x89PNG\r\n\x1A\n")) return png(src);
  if (has(src, 0, "GIF87a") || has(src, 0, "GIF89a")) return gif(src);
  if (has(src, 0, "BM")) return bmp(src);
  if (has(src, 0, "II*\0"sv)) return tiff(src, false);
  if (has(src, 0, "MM\0*"sv)) return tiff(src, true);
  if (has(src, 0, "RIFF") && has(src, 8, "WEBP")) return webp(src);
  // Any brand is accepted here; heif() returns nothing when there is no "meta" box at the top
  // level.
  if (has(src, 4, "ftyp")) return heif(src);
  return std::nullopt;
}

std::optional<std::pair<uint32_t, uint32_t>> probe_image_size(const std::string& path) {
  auto file = PhotoFile::open(path);
  if (!file) return std::nullopt;
  FileSource src(*file);
  return probe_image_size(src);
}

}  // namespace vallix

// The container walks that lead to a photo's EXIF block. Each walk only reads
// segment, chunk or box headers until it meets the block, and each step moves
// forward by at least one header, so a walk ends on any input; none reads more
// than kMaxContainerSteps headers.
#include "decoding/exif_container.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "decoding/iso_box.h"
#include "decoding/jpeg_segments.h"

namespace vallix {
namespace {

bool starts_with(const uint8_t* head, size_t have, std::string_view magic, size_t at = 0) {
  return have >= at + magic.size() && std::memcmp(head + at, magic.data(), magic.size()) == 0;
}

std::optional<std::vector<uint8_t>> copy_payload(ByteSource& src, uint64_t offset, uint64_t length) {
  if (length > kMaxExifPayload) return std::nullopt;
  std::vector<uint8_t> out(static_cast<size_t>(length));
  if (!src.read(offset, out.data(), out.size())) return std::nullopt;
  return out;
}

// JPEG: the first APP1 segment that starts "Exif\0\0", before the scan data.
std::optional<ExifLocation> from_jpeg(ByteSource& src) {
  std::optional<ExifLocation> found;
  walk_jpeg_segments(src, [&](uint8_t marker, uint64_t payload, uint32_t length) {
    uint8_t id[6];
    if (marker != 0xE1 || length < 6 || !src.read(payload, id, 6) || std::memcmp(id, "Exif\0\0", 6) != 0) {
      return false;
    }
    if (auto block = copy_payload(src, payload + 6, length - 6)) found = ExifLocation{false, std::move(*block)};
    return true;
  });
  return found;
}

// PNG: the eXIf chunk, wherever it stands before IEND.
std::optional<ExifLocation> from_png(ByteSource& src) {
  uint64_t pos = 8;
  for (uint64_t step = 0; step < kMaxContainerSteps; ++step) {
    uint32_t length;
    char type[4];
    if (!src.u32(pos, true, &length) || !src.read(pos + 4, type, 4)) return std::nullopt;
    if (std::memcmp(type, "eXIf", 4) == 0) {
      auto block = copy_payload(src, pos + 8, length);
      if (!block) return std::nullopt;
      return ExifLocation{false, std::move(*block)};
    }
    if (std::memcmp(type, "IEND", 4) == 0) return std::nullopt;
    pos += 12 + uint64_t{length};
  }
  return std::nullopt;
}

// WebP: the EXIF chunk of the RIFF container (a stray "Exif\0\0" prefix, which
// some writers add, is skipped).
std::optional<ExifLocation> from_webp(ByteSource& src) {
  uint64_t pos = 12;
  for (uint64_t step = 0; step < kMaxContainerSteps; ++step) {
    char fourcc[4];
    uint32_t length;
    if (!src.read(pos, fourcc, 4) || !src.u32(pos + 4, false, &length)) return std::nullopt;
    if (std::memcmp(fourcc, "EXIF", 4) == 0) {
      auto block = copy_payload(src, pos + 8, length);
      if (!block) return std::nullopt;
      if (block->size() >= 6 && std::memcmp(block->data(), "Exif\0\0", 6) == 0) block->erase(block->begin(), block->begin() + 6);
      return ExifLocation{false, std::move(*block)};
    }
    pos += 8 + uint64_t{length} + (length & 1);
  }
  return std::nullopt;
}

// Reads an unsigned big-endian value of 0, 4 or 8 bytes.
bool read_sized(ByteSource& src, uint64_t& pos, unsigned size, uint64_t* v) {
  if (size == 0) {
    *v = 0;
    return true;
  }
  if (size == 4) {
    uint32_t x;
    if (!src.u32(pos, true, &x)) return false;
    *v = x;
  } else if (size == 8) {
    if (!src.u64be(pos, v)) return false;
  } else {
    return false;
  }
  pos += size;
  return true;
}

// The item id of the first "Exif" item of the item information box.
std::optional<uint32_t> exif_item_id(ByteSource& src, const IsoBox& iinf) {
  uint8_t version;
  if (!src.u8(iinf.payload, &version)) return std::nullopt;
  uint64_t pos = iinf.payload + 4 + (version == 0 ? 2 : 4);
  for (uint64_t step = 0; pos + 8 <= iinf.end && step < kMaxContainerSteps; ++step) {
    auto infe = read_iso_box(src, pos, iinf.end);
    if (!infe) return std::nullopt;
    pos = infe->end;
    if (std::memcmp(infe->type, "infe", 4) != 0) continue;
    uint8_t infe_version;
    if (!src.u8(infe->payload, &infe_version) || infe_version < 2) continue;
    uint64_t at = infe->payload + 4;
    uint32_t id;
    if (!read_iso_uint(src, at, infe_version > 2, &id)) continue;
    char type[4];
    if (at + 6 <= infe->end && src.read(at + 2, type, 4) && std::memcmp(type, "Exif", 4) == 0) return id;
  }
  return std::nullopt;
}

// The bytes of an item from the item location box (file offsets, or the meta
// box's idat for construction method 1), extents joined.
std::optional<std::vector<uint8_t>> item_bytes(ByteSource& src, const IsoBox& meta, const IsoBox& iloc, uint32_t wanted) {
  uint8_t version;
  uint8_t sizes[2];
  if (!src.u8(iloc.payload, &version) || version > 2 || !src.read(iloc.payload + 4, sizes, 2)) return std::nullopt;
  const unsigned offset_size = sizes[0] >> 4, length_size = sizes[0] & 15, base_size = sizes[1] >> 4;
  const unsigned index_size = version >= 1 ? (sizes[1] & 15) : 0;
  uint64_t pos = iloc.payload + 6;
  uint32_t items;
  if (!read_iso_uint(src, pos, version == 2, &items)) return std::nullopt;
  for (uint32_t i = 0; i < items && pos < iloc.end; ++i) {
    uint32_t id;
    if (!read_iso_uint(src, pos, version == 2, &id)) return std::nullopt;
    uint16_t method = 0;
    if (version >= 1) {
      if (!src.u16(pos, true, &method)) return std::nullopt;
      method &= 15;
      pos += 2;
    }
    pos += 2;  // data reference index
    uint64_t base;
    uint16_t extents;
    if (!read_sized(src, pos, base_size, &base) || !src.u16(pos, true, &extents)) return std::nullopt;
    pos += 2;
    std::vector<uint8_t> out;
    for (uint16_t e = 0; e < extents; ++e) {
      uint64_t index, offset, length;
      if (!read_sized(src, pos, index_size, &index) || !read_sized(src, pos, offset_size, &offset) ||
          !read_sized(src, pos, length_size, &length)) {
        return std::nullopt;
      }
      if (id != wanted) continue;
      uint64_t from = base + offset;
      if (method == 1) {
        auto idat = find_iso_box(src, meta.payload + 4, meta.end, "idat");
        if (!idat) return std::nullopt;
        from += idat->payload;
        if (length == 0) length = idat->end - std::min(from, idat->end);
      } else if (method != 0) {
        return std::nullopt;
      } else if (length == 0) {
        length = src.size() - std::min(from, src.size());  // the extent runs to the end of the file
      }
      if (length > kMaxExifPayload - out.size()) return std::nullopt;
      size_t old = out.size();
      out.resize(old + static_cast<size_t>(length));
      if (!src.read(from, out.data() + old, static_cast<size_t>(length))) return std::nullopt;
    }
    if (id == wanted) return out;
  }
  return std::nullopt;
}

std::optional<ExifLocation> from_heif(ByteSource& src) {
  auto meta = find_iso_box(src, 0, src.size(), "meta");
  if (!meta) return std::nullopt;
  // meta is a full box: its children follow the version and flags.
  auto iinf = find_iso_box(src, meta->payload + 4, meta->end, "iinf");
  auto iloc = find_iso_box(src, meta->payload + 4, meta->end, "iloc");
  if (!iinf || !iloc) return std::nullopt;
  auto id = exif_item_id(src, *iinf);
  if (!id) return std::nullopt;
  auto bytes = item_bytes(src, *meta, *iloc, *id);
  // The item opens with the offset from its fifth byte to the TIFF header.
  if (!bytes || bytes->size() < 4) return std::nullopt;
  const uint64_t skip = 4 + uint64_t{load_u32(bytes->data(), true)};
  if (skip > bytes->size()) return std::nullopt;
  bytes->erase(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(skip));
  return ExifLocation{false, std::move(*bytes)};
}

}  // namespace

std::optional<ExifLocation> locate_exif_block(ByteSource& source) {
  uint8_t head[12];
  const size_t have = std::min<uint64_t>(source.size(), sizeof head);
  if (!source.read(0, head, have)) return std::nullopt;
  if (starts_with(head, have, std::string_view("II*\0", 4)) || starts_with(head, have, std::string_view("MM\0*", 4))) {
    return ExifLocation{true, {}};
  }
  if (starts_with(head, have, "\xFF\xD8")) return from_jpeg(source);
  if (starts_with(head, have, "\x89PNG\r\n\x1A\n")) return from_png(source);
  if (starts_with(head, have, "RIFF") && starts_with(head, have, "WEBP", 8)) return from_webp(source);
  if (starts_with(head, have, "ftyp", 4)) return from_heif(source);
  return std::nullopt;
}

}  // namespace vallix

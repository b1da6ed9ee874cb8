#include "decoding/raw_preview.h"

#include <cstring>

#include "decoding/decode_jpeg.h"
#include "decoding/exif_date.h"
#include "decoding/exif_reader.h"
#include "decoding/orientation.h"

namespace vallix {

std::optional<size_t> find_embedded_jpegs(std::span<const uint8_t> bytes) {
  const size_t n = bytes.size();
  const uint8_t* base = bytes.data();
  std::optional<size_t> best;
  uint64_t best_area = 0;
  size_t from = 0;
  while (from + 3 <= n) {
    const void* hit = std::memchr(base + from, 0xFF, n - from - 2);
    if (!hit) break;
    const size_t p = static_cast<size_t>(static_cast<const uint8_t*>(hit) - base);
    if (base[p + 1] != 0xD8 || base[p + 2] != 0xFF) {
      from = p + 1;
      continue;
    }
    if (n - p >= kMinRenditionBytes) {
      if (auto size = read_jpeg_header_size(bytes.subspan(p))) {
        const uint64_t area = uint64_t{size->first} * size->second;
        if (!best || area > best_area) {
          best = p;
          best_area = area;
        }
      }
    }
    from = p + 3;
  }
  return best;
}

RawPreview decode_raw_preview(std::span<const uint8_t> bytes) {
  RawPreview out;
  out.info = read_raw_tiff_info(bytes);
  const auto start = find_embedded_jpegs(bytes);
  if (start && !is_tiff_based_raw(bytes) && (!out.info.orientation || !out.info.taken)) {
    if (auto exif = read_exif_from_bytes(bytes.subspan(*start))) {
      if (!out.info.orientation) out.info.orientation = exif_orientation(*exif);
      if (!out.info.taken) out.info.taken = exif_date_taken(*exif);
    }
  }
  if (!start) return out;
  auto image = decode_jpeg_bytes(bytes.subspan(*start));
  if (!image) {
    out.image = std::move(image).take_error();
    return out;
  }
  out.image = apply_orientation(std::move(*image), out.info.orientation.value_or(1));
  return out;
}

}  // namespace vallix

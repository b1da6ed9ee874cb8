/*
 * Finds the JPEG start marker whose header announces the largest picture, then decodes that one
 * rendition and turns it upright. decode_raw_preview walks the TIFF structure first, because what
 * the walk leaves empty decides whether the rendition's own EXIF block is read. A search ended by
 * `stop` looks the same to the caller as one that found nothing.
 */
#include "decoding/raw_preview.h"

#include <algorithm>
#include <cstring>

#include "decoding/decode_jpeg.h"
#include "decoding/exif_date.h"
#include "decoding/exif_reader.h"
#include "decoding/orientation.h"

namespace vallix {

std::optional<size_t> find_embedded_jpegs(std::span<const uint8_t> bytes, const std::function<bool()>& stop) {
  constexpr size_t kStopEvery = 16 << 20;  // bytes searched between two questions to `stop`
  const size_t n = bytes.size();
  const uint8_t* base = bytes.data();
  std::optional<size_t> best;
  uint64_t best_area = 0;
  size_t judged = 0;
  size_t from = 0;
  size_t next_question = kStopEvery;
  // This condition also keeps n - 2 below from wrapping, since fewer than three bytes never enter
  // the loop.
  while (from + 3 <= n && judged < kMaxRenditionCandidates) {
    if (stop && from >= next_question) {
      if (stop()) return std::nullopt;
      next_question = from + kStopEvery;
    }
    // Start positions before `end` leave room for the three marker bytes; one
    // search goes no further than the next question to `stop`.
    const size_t end = stop ? std::min(n - 2, std::max(next_question, from + 1)) : n - 2;
    const void* hit = std::memchr(base + from, 0xFF, end - from);
    if (!hit) {
      from = end;
      continue;
    }
    const size_t p = static_cast<size_t>(static_cast<const uint8_t*>(hit) - base);
    if (base[p + 1] != 0xD8 || base[p + 2] != 0xFF) {
      // Only one byte is passed over, because the next may itself be the FF that starts a marker:
      // in FF FF D8 FF the second try succeeds.
      from = p + 1;
      continue;
    }
    if (n - p >= kMinRenditionBytes) {
      if (stop && stop()) return std::nullopt;
      ++judged;
      if (auto size = read_jpeg_header_size(bytes.subspan(p, std::min(n - p, kRenditionHeaderWindow)))) {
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

RawPreview decode_raw_preview(std::span<const uint8_t> bytes, const std::function<bool()>& stop) {
  RawPreview out;
  out.info = read_raw_tiff_info(bytes);
  const auto start = find_embedded_jpegs(bytes, stop);
  // Only containers without a TIFF byte-order mark are filled in from the rendition, and only
  // where the walk left a gap. When the EXIF block is read but has no orientation tag, the
  // orientation becomes 1.
  if (start && !is_tiff_based_raw(bytes) && (!out.info.orientation || !out.info.taken)) {
    if (auto exif = read_exif_from_bytes(bytes.subspan(*start))) {
      if (!out.info.orientation) out.info.orientation = exif_orientation(*exif);
      if (!out.info.taken) out.info.taken = exif_date_taken(*exif);
    }
  }
  // out.image still holds its initial kNoEmbeddedRendition error here.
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

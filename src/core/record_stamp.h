// What a grouping cache entry was computed from: the photo file as it was
// scanned.
//
// The grouping caches outlive scans and are keyed by path, but a file can be
// edited or replaced in place and scanned again under the same path. The scan
// record carries no modification time, so the stamp takes what a rescan of a
// changed file renews: the size, the pixel size, the time taken, the
// difference hash, the sharpness score, and the preview and thumbnail paths
// (whose names are derived from the file's modification time and size). An
// entry whose stamp differs from the photo's current record is treated as
// absent and is computed again.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string>

#include "core/photo.h"

namespace vallix {

struct RecordStamp {
  uint64_t size = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  int64_t taken = 0;
  std::optional<u128> phash;
  std::optional<uint64_t> blur_bits;  // the bits, so NaN scores compare too
  std::optional<std::string> thumb;
  std::string preview;

  bool operator==(const RecordStamp&) const = default;
};

inline std::optional<uint64_t> stamp_blur_bits(const Photo& photo) {
  if (!photo.blur) return std::nullopt;
  return std::bit_cast<uint64_t>(*photo.blur);
}

inline RecordStamp record_stamp(const Record& record) {
  const Photo& p = record.photo;
  return RecordStamp{p.size, p.width, p.height, p.taken, record.phash, stamp_blur_bits(p), p.thumb, p.preview};
}

// True when `stamp` was taken from a record equal to `record` in every stamped part.
inline bool stamp_matches(const RecordStamp& stamp, const Record& record) {
  const Photo& p = record.photo;
  return stamp.size == p.size && stamp.width == p.width && stamp.height == p.height && stamp.taken == p.taken &&
         stamp.phash == record.phash && stamp.blur_bits == stamp_blur_bits(p) && stamp.thumb == p.thumb &&
         stamp.preview == p.preview;
}

}  // namespace vallix

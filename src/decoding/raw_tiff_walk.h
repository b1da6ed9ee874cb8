// The TIFF walk of a camera RAW file: its date taken, the size of its largest
// described image and its orientation, read from the TIFF structure that most
// RAW formats use for their header.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

namespace vallix {

struct RawTiffInfo {
  // DateTimeOriginal, the wall-clock time counted as UTC.
  std::optional<int64_t> taken;
  // Width and height of the largest image described, not corrected for orientation.
  std::optional<std::pair<uint32_t, uint32_t>> dims;
  // The first SHORT Orientation value met.
  std::optional<uint16_t> orientation;

  bool operator==(const RawTiffInfo&) const = default;
};

// Walks the directories of a RAW file's bytes. Never fails: what cannot be
// read is skipped and what was found stands. The walk is bounded (at most 32
// directories, 16 sub-directories per SubIFDs entry, every read checked
// against the bytes), so a hostile or truncated file cannot make it loop.
//
// The magic number 42 is not checked, so headers such as "IIRO" and "IIU\0"
// pass. Offsets wait on a last-in-first-out stack: the next directory of the
// chain is read before the sub-directories found in the current one, so the
// first directory's orientation wins when it has one.
RawTiffInfo read_raw_tiff_info(std::span<const uint8_t> bytes);

// True when the bytes start with a TIFF byte-order mark ("II" or "MM"), the
// structure that read_raw_tiff_info walks.
bool is_tiff_based_raw(std::span<const uint8_t> bytes);

}  // namespace vallix

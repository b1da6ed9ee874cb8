// Where a photo keeps its EXIF block, for each container the reader knows.
// Used by the EXIF reader; separate so the container walks can be read (and
// tested) on their own.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "decoding/byte_source.h"

namespace vallix {

struct ExifLocation {
  // True for a TIFF file: the block is the source itself, offsets relative to
  // its first byte, and `block` is empty.
  bool whole_source = false;
  std::vector<uint8_t> block;  // the TIFF structure copied out of the container
};

// The largest EXIF payload copied out of a container; a larger one is treated
// as no EXIF (real ones are at most a few hundred KiB).
inline constexpr uint64_t kMaxExifPayload = 16u << 20;

// Looks at the source's leading bytes and walks its container to the EXIF
// block. Absent when the format is unknown or it has no block.
std::optional<ExifLocation> locate_exif_block(ByteSource& source);

}  // namespace vallix

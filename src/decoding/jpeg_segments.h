// The marker segments of a JPEG file up to its image data, read through a
// ByteSource. Fill bytes and markers without a length are stepped over; the
// walk ends at the start of scan (SOS), at the end of image (EOI), or where
// the structure breaks, or after kMaxContainerSteps steps (each step moves
// forward, so it would end on any input, but not soon on a sparse file).
#pragma once

#include <cstdint>

#include "decoding/byte_source.h"

namespace vallix {

// Calls visit(marker, payload_offset, payload_length) for each segment after
// the SOI marker; stops early when visit returns true, and then returns true.
template <class Visit>
bool walk_jpeg_segments(ByteSource& src, Visit visit) {
  uint64_t pos = 2;
  for (uint64_t step = 0; step < kMaxContainerSteps; ++step) {
    uint8_t marker;
    if (!src.u8(pos, &marker) || marker != 0xFF) return false;
    do {
      if (!src.u8(++pos, &marker) || ++step >= kMaxContainerSteps) return false;
    } while (marker == 0xFF);
    ++pos;
    if (marker == 0xD9 || marker == 0xDA) return false;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
    uint16_t length;
    if (!src.u16(pos, true, &length) || length < 2) return false;
    if (visit(marker, pos + 2, uint32_t{length} - 2u)) return true;
    pos += length;
  }
  return false;
}

}  // namespace vallix

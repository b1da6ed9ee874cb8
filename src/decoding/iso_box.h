// Boxes of the ISO base media file format (HEIF, AVIF), read through a
// ByteSource: the header of one box, and the search for a child box.
#pragma once

#include <cstdint>
#include <optional>

#include "decoding/byte_source.h"

namespace vallix {

struct IsoBox {
  uint64_t payload = 0;  // offset of the payload (after the size, type and any 64-bit size)
  uint64_t end = 0;      // offset just past the box
  char type[4] = {};
};

// The box at pos, which must end within limit (a size of 0 runs to limit).
std::optional<IsoBox> read_iso_box(ByteSource& src, uint64_t pos, uint64_t limit);

// Reads a big-endian 32-bit value when wide, else a 16-bit one, at pos and
// moves pos past it (item ids and counts change width with the box version).
bool read_iso_uint(ByteSource& src, uint64_t& pos, bool wide, uint32_t* value);

// The first box of the type among the boxes laid end to end in [from, limit).
std::optional<IsoBox> find_iso_box(ByteSource& src, uint64_t from, uint64_t limit, const char (&type)[5]);

}  // namespace vallix

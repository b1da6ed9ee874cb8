/*
 * Reads box headers at absolute offsets and searches siblings by jumping from the end of one box
 * to the start of the next. A box has to fit within the limit its caller passes, which keeps a
 * child inside its parent.
 */
#include "decoding/iso_box.h"

#include <cstring>

namespace vallix {

std::optional<IsoBox> read_iso_box(ByteSource& src, uint64_t pos, uint64_t limit) {
  uint32_t size32;
  IsoBox box;
  if (pos > limit || !src.u32(pos, true, &size32) || !src.read(pos + 4, box.type, 4)) return std::nullopt;
  uint64_t size = size32;
  box.payload = pos + 8;
  if (size32 == 1) {
    if (!src.u64be(pos + 8, &size)) return std::nullopt;
    box.payload = pos + 16;
  } else if (size32 == 0) {
    size = limit - pos;
  }
  // A size smaller than the box's own header is refused, which guarantees progress; subtracting
  // from limit avoids the overflow that pos + size could cause.
  if (size < box.payload - pos || size > limit - pos) return std::nullopt;
  box.end = pos + size;
  return box;
}

bool read_iso_uint(ByteSource& src, uint64_t& pos, bool wide, uint32_t* value) {
  if (wide) {
    if (!src.u32(pos, true, value)) return false;
    pos += 4;
    return true;
  }
  uint16_t narrow;
  if (!src.u16(pos, true, &narrow)) return false;
  *value = narrow;
  pos += 2;
  return true;
}

std::optional<IsoBox> find_iso_box(ByteSource& src, uint64_t from, uint64_t limit, const char (&type)[5]) {
  // Every box is at least 8 bytes long, so the walk always moves forward.
  uint64_t step = 0;
  for (uint64_t pos = from; pos + 8 <= limit && step < kMaxContainerSteps; ++step) {
    auto box = read_iso_box(src, pos, limit);
    // Without a valid size the next box cannot be located, so the search ends.
    if (!box) return std::nullopt;
    if (std::memcmp(box->type, type, 4) == 0) return box;
    pos = box->end;
  }
  return std::nullopt;
}

}  // namespace vallix

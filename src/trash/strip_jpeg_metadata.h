// A JPEG without its metadata, copied segment by segment: the compressed
// image data, tables and frame stay byte for byte, so the picture is not
// decoded or compressed again.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vallix {

// Keeps SOI, every segment that is not an application segment or a comment,
// the JFIF header (APP0 "JFIF\0"), ICC profile chunks (APP2 "ICC_PROFILE\0")
// and the Adobe colour-transform segment (APP14 "Adobe"), each scan's
// entropy-coded data with its restart markers, and EOI. Drops APP1 (EXIF,
// XMP), every other APPn, comments and whatever follows EOI (the extra
// images of a multi-picture file). None when the structure is broken: no
// SOI, garbage between segments, a length beyond the end, no EOI.
std::optional<std::vector<uint8_t>> strip_jpeg_metadata(std::span<const uint8_t> bytes);

}  // namespace vallix

// The EXIF block of a filtered or cropped JPEG copy: when, with what and
// where the photo was taken, and nothing else. Eight fields are kept, each
// with its type and value: DateTimeOriginal and OffsetTimeOriginal (Exif
// IFD), Make and Model (IFD0), and the GPS latitude and longitude with their
// references (GPS IFD). Orientation is never kept: the copy is upright.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "decoding/exif_reader.h"

namespace vallix::filters {

// A big-endian TIFF structure ("MM", IFD0 at 8) with the kept fields of
// `exif` in ascending tag order per directory, the Exif and GPS IFD
// pointers in IFD0 only when they have fields, and no second IFD. None when
// `exif` holds none of the kept fields.
std::optional<std::vector<uint8_t>> kept_exif_block(const ExifData& exif);

// The APP1 content ("Exif\0\0" and the block) from the first source that can
// be read, holds a kept field and fits a JPEG segment; none otherwise.
std::optional<std::vector<uint8_t>> kept_exif_segment(const std::vector<std::string>& sources);

}  // namespace vallix::filters

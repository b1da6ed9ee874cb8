// HEIF decoding with libheif: the primary image as 8-bit RGB (an alpha plane
// is not kept), exactly as coded. The file's own rotation, mirroring and clean
// aperture properties are ignored on purpose: callers turn the picture with
// its EXIF orientation, and applying both would turn it twice.
#pragma once

#include <optional>
#include <string>

#include "core/image.h"

namespace vallix {

// Absent when the file cannot be read or decoded, or the image would exceed
// the decoding limit.
std::optional<DecodedImage> decode_heif_file(const std::string& path);

}  // namespace vallix

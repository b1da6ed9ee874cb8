// Stored image dimensions read from a file's header, without decoding.
//
// Knows JPEG (the first start-of-frame of the outermost image: segments are
// skipped by their length, so an EXIF thumbnail is never mistaken for the
// photo), PNG, GIF (the logical screen), BMP (a negative, top-down height
// counts by its magnitude), TIFF (the first directory), WebP (lossy,
// lossless and extended) and HEIF/AVIF (the primary item's spatial extent).
// The sizes are as stored, without regard to any orientation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace vallix {

class ByteSource;

// Absent when the file cannot be opened, the format is not recognised, or
// the header is truncated.
std::optional<std::pair<uint32_t, uint32_t>> probe_image_size(const std::string& path);

std::optional<std::pair<uint32_t, uint32_t>> probe_image_size(ByteSource& source);

}  // namespace vallix

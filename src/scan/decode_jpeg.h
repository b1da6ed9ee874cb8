// JPEG decoding with libjpeg-turbo: whole files for the general decoder, byte
// ranges for the renditions embedded in RAW files, and header-only reads that
// let the RAW route judge candidate renditions without decoding them.
//
// Greyscale JPEGs give 8-bit luma, everything else 8-bit RGB; CMYK and YCCK
// files are converted to RGB (Adobe files store inverted CMYK). The decoded
// size is checked against the decoding limit before any pixel is allocated.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "core/expected.h"
#include "scan/decoded_photo.h"
#include "scan/photo_file.h"

namespace vallix {

// Decodes JPEG bytes (format fixed to JPEG, no detection).
Expected<DecodedImage> decode_jpeg_bytes(std::span<const uint8_t> bytes);

// Decodes an open JPEG file read through an 8 KiB buffer, with its ICC
// profile (APP2 "ICC_PROFILE" segments) when it has one.
Expected<DecodedPhoto> decode_jpeg_file(PhotoFile& file);

// Width and height from the header of the JPEG at the start of the bytes;
// absent when the header does not read.
std::optional<std::pair<uint32_t, uint32_t>> read_jpeg_header_size(std::span<const uint8_t> bytes);

}  // namespace vallix

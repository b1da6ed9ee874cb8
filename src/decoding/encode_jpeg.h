// JPEG encoding of the pictures the core renders for the page: previews,
// thumbnails and detail renditions.
//
// Every rendered file is a baseline JPEG of 8-bit RGB with all three
// components sampled 1 x 1: chroma subsampling would smear the fine colour
// edges that the viewer zooms into, and the files are small anyway. The
// quantisation tables are the two standard ones of the JPEG standard scaled
// for the quality the usual way ((value x scale + 50) / 100, clamped to
// 1 ... 255, with scale = 200 - 2 x quality from quality 50 up).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/expected.h"
#include "core/image.h"

namespace vallix {

// Quality of previews and thumbnails, and of full-size detail renditions.
inline constexpr int kPreviewJpegQuality = 75;
inline constexpr int kDetailJpegQuality = 92;

// Encodes the picture into memory. Fails with the encoder's own text, for
// instance for a picture without pixels or one wider or taller than JPEG
// allows.
Expected<std::vector<uint8_t>> encode_jpeg(const Rgb8Image& image, int quality);

// Segments written after the JFIF APP0 segment, in this order: an APP1
// segment holding `exif` (its whole content, "Exif\0\0" included; at most
// 65533 bytes), then the ICC profile split into APP2 "ICC_PROFILE" segments
// (at most 255 of 65519 bytes each; a longer profile fails the encoding).
struct JpegSegments {
  std::optional<std::vector<uint8_t>> exif;
  std::optional<std::vector<uint8_t>> icc_profile;
};
Expected<std::vector<uint8_t>> encode_jpeg(const Rgb8Image& image, int quality, const JpegSegments& segments);

// The largest APP1 content and ICC profile a JPEG file can carry.
inline constexpr size_t kMaxJpegSegment = 65533;
inline constexpr size_t kMaxJpegIccProfile = size_t{255} * 65519;

// The same encoding for a copy the user saves: a JFIF 1.02 header and, when
// `icc_profile` is not empty, that profile in APP2 chunks; nothing else
// (no EXIF, XMP or comment).
Expected<std::vector<uint8_t>> encode_jpeg_copy(const Rgb8Image& image, int quality,
                                                std::span<const uint8_t> icc_profile);
// The same for a copy with an EXIF block too (filtered and cropped copies).
Expected<std::vector<uint8_t>> encode_jpeg_copy_segments(const Rgb8Image& image, int quality,
                                                         const JpegSegments& segments);

}  // namespace vallix

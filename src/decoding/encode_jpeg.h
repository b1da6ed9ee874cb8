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

}  // namespace vallix

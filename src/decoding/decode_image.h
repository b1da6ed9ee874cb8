// The general image decoder (JPEG, PNG, GIF, BMP, TIFF, WebP) in its two
// forms. Both return the picture as stored, not yet turned upright, with the
// ICC profile the decoder found. AVIF is recognised and refused with
// kAvifUnsupported.
#pragma once

#include <string>

#include "core/expected.h"
#include "decoding/decoded_photo.h"
#include "decoding/image_format.h"
#include "decoding/photo_file.h"

namespace vallix {

inline constexpr const char* kAvifUnsupported = "the image format AVIF is not supported";

// The format follows the extension alone; the content is not consulted (a PNG
// named .jpg fails in the JPEG decoder). The scan's analysis uses this form.
Expected<DecodedPhoto> decode_image_by_extension(const std::string& path);

// The format the file's leading bytes identify wins over the extension's;
// the extension's stands when the bytes identify none. Used for editing.
Expected<DecodedPhoto> decode_image_by_content(const std::string& path);

// An open file decoded as the given format, the caller having decided it.
Expected<DecodedPhoto> decode_image_file(PhotoFile& file, ImageFormat format);

}  // namespace vallix

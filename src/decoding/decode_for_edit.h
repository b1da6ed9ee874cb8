// The full-size upright picture of a photo for editing (filter previews,
// filtered copies, copies without metadata), with its ICC profile.
#pragma once

#include <string>

#include "core/expected.h"
#include "decoding/decoded_photo.h"

namespace vallix {

inline constexpr const char* kCouldNotDecode = "could not decode";

// Routes, by extension first:
// - heic/heif: the HEIF decoder, turned by the EXIF orientation; "could not
//   decode" when it fails; no ICC profile;
// - camera RAW: the largest embedded JPEG, turned by the RAW file's TIFF
//   orientation; "no embedded rendition" when there is none; no ICC profile;
// - anything else: the general decoder by content (a PNG named .jpg decodes),
//   turned by the EXIF orientation, with the decoder's ICC profile.
// Other errors are the file system's or the decoder's text, unchanged.
Expected<DecodedPhoto> decode_for_edit(const std::string& path);

}  // namespace vallix

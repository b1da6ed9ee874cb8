// WebP decoding with libwebp and its demuxer: still images (lossy, lossless,
// extended) as 8-bit RGB, or RGBA when they carry alpha; of an animation only
// the first frame, placed on a transparent canvas, as RGBA. The ICC profile
// of an ICCP chunk is returned with the image.
#pragma once

#include "core/expected.h"
#include "decoding/decoded_photo.h"
#include "decoding/photo_file.h"

namespace vallix {

Expected<DecodedPhoto> decode_webp_file(PhotoFile& file);

}  // namespace vallix

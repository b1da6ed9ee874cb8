// GIF decoding with giflib: the first frame, drawn onto a transparent canvas
// of the logical screen's size, as 8-bit RGBA. Later frames are not read.
#pragma once

#include "core/expected.h"
#include "decoding/decoded_photo.h"
#include "decoding/photo_file.h"

namespace vallix {

Expected<DecodedPhoto> decode_gif_file(PhotoFile& file);

}  // namespace vallix

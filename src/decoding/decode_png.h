// PNG decoding with libpng. Palettes, tRNS transparency and grey below 8 bits
// are expanded; 16-bit samples are kept (as native 16-bit values). The ICC
// profile of an iCCP chunk is returned with the image.
#pragma once

#include "core/expected.h"
#include "decoding/decoded_photo.h"
#include "decoding/photo_file.h"

namespace vallix {

Expected<DecodedPhoto> decode_png_file(PhotoFile& file);

}  // namespace vallix

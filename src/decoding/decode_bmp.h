// BMP decoding by a small reader of our own: core (OS/2) and Windows headers
// up to version 5; 1, 4 and 8 bits per pixel with a palette, 16 and 32 bits
// with or without bit fields, 24 bits; RLE4 and RLE8 compression; bottom-up
// rows and top-down rows (negative height). Output is 8-bit RGB, or RGBA when
// the bit fields carry an alpha mask. Embedded JPEG or PNG data is refused.
#pragma once

#include "core/expected.h"
#include "decoding/decoded_photo.h"
#include "decoding/photo_file.h"

namespace vallix {

Expected<DecodedPhoto> decode_bmp_file(PhotoFile& file);

}  // namespace vallix

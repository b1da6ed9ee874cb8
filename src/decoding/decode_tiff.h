// TIFF decoding with libtiff, first directory only. Grey, grey+alpha, RGB and
// RGBA images of 8 or 16 bits (and 32-bit float RGB/RGBA) keep their layout;
// every other kind (palette, CMYK, YCbCr, 1-bit, planar) goes through libtiff's
// RGBA reader and comes out as 8-bit RGB or RGBA.
//
// The pixels are returned in the order they are stored: the file's own
// Orientation tag is applied afterwards with the EXIF orientation (for a TIFF
// the EXIF block is the file itself), so libtiff is asked for the file's own
// orientation and must not flip the picture a first time.
#pragma once

#include "core/expected.h"
#include "decoding/decoded_photo.h"
#include "decoding/photo_file.h"

namespace vallix {

Expected<DecodedPhoto> decode_tiff_file(PhotoFile& file);

}  // namespace vallix

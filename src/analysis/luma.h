// 8-bit luma of an RGB image with the Rec. 709 weights, in integers.
//
// The measurements, the face step's eye crops and the subject crop all read
// this one luma plane, so it is defined exactly: floor((2126 R + 7152 G +
// 722 B) / 10000), 0 ... 255. (The scan's own luma copy for the blur score is
// made by the image conversion in core/image.h, not here.)
#pragma once

#include "core/image.h"

namespace vallix::badshot {

LumaImage luma8(const Rgb8Image& image);
// The same for `pixels` pixels of one row of 8-bit RGB.
void luma8_row(const uint8_t* rgb, uint8_t* luma, size_t pixels);

}  // namespace vallix::badshot

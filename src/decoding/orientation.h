// Turning a decoded photo upright with its TIFF/EXIF orientation value.
//
// Values (every rotation clockwise): 1 none; 2 mirror left-right; 3 rotate
// 180; 4 mirror top-bottom; 5 transpose (rotate 90, then mirror left-right);
// 6 rotate 90; 7 transverse (rotate 270, then mirror left-right); 8 rotate
// 270. Any other value means no change. 5 to 8 exchange width and height.
#pragma once

#include <cstdint>
#include <string>

#include "core/image.h"

namespace vallix {

// Consumes the image and returns it turned and mirrored for the orientation
// value; same layout.
DecodedImage apply_orientation(DecodedImage image, uint16_t orientation);

// True for the values that exchange width and height (5, 6, 7, 8).
constexpr bool orientation_swaps_sides(uint16_t orientation) { return orientation >= 5 && orientation <= 8; }

// The Orientation tag (274) of the primary image's EXIF directory, in any
// container the EXIF reader knows. BYTE, SHORT and LONG values count (a LONG
// keeps its low 16 bits). 1 whenever the file cannot be opened or read, holds
// no EXIF block, no such tag, or one of another type: 1 always means that no
// turn is needed.
uint16_t read_exif_orientation(const std::string& path);

struct ExifData;
// The same rule applied to an EXIF block already read.
uint16_t exif_orientation(const ExifData& exif);

}  // namespace vallix

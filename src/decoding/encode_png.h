// PNG encoding of pictures the user saves: 8-bit RGB or RGBA, and only the
// chunks the picture needs (IHDR, IDAT, IEND): no text, time, colour or
// other metadata chunk is ever written.
#pragma once

#include <cstdint>
#include <vector>

#include "core/expected.h"
#include "core/image.h"

namespace vallix {

// Encodes 8-bit RGB (`alpha` false, 3 bytes a pixel) or RGBA (4 bytes a
// pixel) samples, rows packed. Fails with the library's text.
Expected<std::vector<uint8_t>> encode_png(uint32_t width, uint32_t height, bool alpha,
                                          const std::vector<uint8_t>& samples);

}  // namespace vallix

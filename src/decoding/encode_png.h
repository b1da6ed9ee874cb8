// PNG encoding of pictures the user saves: 8-bit RGB or RGBA, and only the
// chunks the picture needs (IHDR, IDAT, IEND, and iCCP when a colour profile
// is given): no text, time or other metadata chunk is ever written.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/expected.h"
#include "core/image.h"

namespace vallix {

// Encodes 8-bit RGB (`alpha` false, 3 bytes a pixel) or RGBA (4 bytes a
// pixel) samples, rows packed, with `icc_profile` as an "iCCP" chunk when
// given (a profile libpng finds malformed is left out). Fails with the
// library's text.
Expected<std::vector<uint8_t>> encode_png(uint32_t width, uint32_t height, bool alpha,
                                          const std::vector<uint8_t>& samples,
                                          const std::optional<std::vector<uint8_t>>& icc_profile = std::nullopt);

}  // namespace vallix

// PNG encoding of the pictures the core writes as files: the LUT reference
// picture and PNG copies of photos. 8-bit RGB or RGBA, no interlacing, an
// optional ICC profile as an "iCCP" chunk.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/expected.h"

namespace vallix {

// Encodes `pixels` (width x height x channels bytes, rows packed; channels 3
// or 4) into memory. Fails with the encoder's text.
Expected<std::vector<uint8_t>> encode_png(std::span<const uint8_t> pixels, uint32_t width, uint32_t height,
                                          uint32_t channels,
                                          const std::optional<std::vector<uint8_t>>& icc_profile = std::nullopt);

}  // namespace vallix

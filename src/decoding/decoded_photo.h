// What the general image decoder yields: the picture as stored in the file
// (not yet turned upright) and the ICC profile embedded in it, if any.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/image.h"

namespace vallix {

struct DecodedPhoto {
  DecodedImage image;
  std::optional<std::vector<uint8_t>> icc_profile;
};

}  // namespace vallix

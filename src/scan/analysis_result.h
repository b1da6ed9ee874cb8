// What analysing one photo file yields for its photo record. A file that did
// not decode gives a result with every optional part absent and empty
// measurements (a RAW file may still keep its raw_taken).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/photo.h"

namespace vallix {

struct AnalysisResult {
  std::optional<u128> phash;
  // Hashes of the picture turned by 90, 180 and 270 degrees clockwise.
  std::optional<std::array<u128, 3>> turned;
  std::optional<double> blur;
  Measurements measurements;
  std::optional<Colour> colour;
  // Upright size of a decoded photo; for a RAW file the TIFF walk's size,
  // sides exchanged for orientations 5 to 8.
  std::optional<std::pair<uint32_t, uint32_t>> dims;
  // The date taken of a RAW file's TIFF walk.
  std::optional<int64_t> raw_taken;
  // Encoded preview (at most 1600 pixels a side) and thumbnail (at most 320).
  std::optional<std::vector<uint8_t>> grid_jpeg;
  std::optional<std::vector<uint8_t>> thumb_jpeg;
};

}  // namespace vallix

// The LUT passes of the colour engine: the tables built once per call from a
// `Lut`, and the two per-chunk kernels that read them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "filters/cube_reader.h"

namespace vallix::lut {

// Where each 8-bit value of one channel falls in the 3D lattice.
struct LatticePosition {
  uint64_t index = 0;  // lower lattice point, at most N - 2
  float fraction = 0;  // towards index + 1
};

struct LutTables {
  std::array<std::array<float, 256>, 3> curves{};               // shaper outputs, unclamped
  std::array<std::array<uint8_t, 256>, 3> bytes{};              // 1D-only: curves as bytes
  std::array<std::array<LatticePosition, 256>, 3> positions{};  // with a 3D table
};

// The tables of `lut` (the 1D table's curves or v / 255; bytes or lattice
// positions depending on whether there is a 3D table).
LutTables lut_tables(const Lut& lut);

// The byte-table pass (a LUT without a 3D table) over `count` pixels.
void apply_1d_chunk(uint8_t* pixels, size_t count, uint32_t channels, const LutTables& tables);

// The tetrahedral pass over `count` pixels through the 3D table.
void apply_3d_chunk(uint8_t* pixels, size_t count, uint32_t channels, const LutTables& tables, const LutTable& three_d);

}  // namespace vallix::lut

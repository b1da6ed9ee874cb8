// The colour engine: changes the colours of a decoded photo in place, with a
// built-in preset or with an imported LUT.
//
// Every per-pixel step is table driven: a preset's matrix becomes nine tables
// of (v x m) / 255 and each pixel costs nine reads and nine additions; a LUT
// becomes per-channel curves and lattice positions, so a pixel reads only the
// four corners of one tetrahedron. The arithmetic is single precision in a
// fixed order (built without contraction), results are rounded half away from
// zero, and alpha bytes are never touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "filters/cube_reader.h"
#include "filters/presets.h"

namespace vallix {

struct SessionPool;

namespace filters {

// Applies `preset` to the first three bytes of each pixel of a row-major
// buffer of `channels` (3 or 4) bytes per pixel: relighting first when the
// preset has a flash part (with the face detector when `faces` is given),
// then the matrix, then the bloom. A trailing partial pixel is left alone.
void apply_filter(std::span<uint8_t> pixels, uint32_t width, uint32_t height, uint32_t channels, const Filter& preset,
                  SessionPool* faces);

// Applies `lut`, which must hold at least one table: its 1D curves, then its
// 3D lattice by tetrahedral interpolation.
void apply_filter(std::span<uint8_t> pixels, uint32_t width, uint32_t height, uint32_t channels, const Lut& lut);

// The matrix pass over one chunk, with the nine product tables made by
// `matrix_products` (table k for coefficient m0, m1, m2, m4, m5, m6, m8, m9,
// m10 in that order).
using MatrixProducts = float[9][256];
void matrix_products(const Filter& preset, MatrixProducts& tables);
void apply_matrix_chunk(uint8_t* pixels, size_t count, uint32_t channels, const MatrixProducts& tables,
                        const std::array<float, 12>& matrix);

}  // namespace filters
}  // namespace vallix

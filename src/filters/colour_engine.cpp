// The colour engine's passes in their order, each spread over the worker pool
// in chunks of 4096 pixels (see pixel_passes.h).
#include "filters/colour_engine.h"

#include "core/vector_kernel.h"
#include "filters/flash.h"
#include "filters/lut_passes.h"
#include "filters/pixel_passes.h"

namespace vallix::filters {
namespace {

// Positions of the nine multipliers in a matrix of three rows of four. Positions 3, 7 and 11 are
// left out: they are the offsets that apply_matrix_chunk adds.
constexpr int kCoefficients[9] = {0, 1, 2, 4, 5, 6, 8, 9, 10};

// The number of whole pixels in the buffer, no more than width x height.
size_t whole_pixels(std::span<uint8_t> pixels, uint32_t channels) { return pixels.size() / channels; }

}  // namespace

void matrix_products(const Filter& preset, MatrixProducts& tables) {
  for (int k = 0; k < 9; ++k) {
    const float m = preset.matrix[kCoefficients[k]];
    // The product is formed before the division; using a ready-made m / 255 could round
    // differently in the last bit. For m = 0.5, entry 255 is 127.5 / 255 = 0.5, so sums and
    // offsets are on a scale where a full byte counts as 1.
    for (int v = 0; v < 256; ++v) tables[k][v] = (static_cast<float>(v) * m) / 255.0f;
  }
}

VALLIX_VECTOR_KERNEL void apply_matrix_chunk(uint8_t* pixels, size_t count, uint32_t channels, const MatrixProducts& t,
                                             const std::array<float, 12>& m) {
  const float o0 = m[3], o1 = m[7], o2 = m[11];
  for (size_t i = 0; i < count; ++i, pixels += channels) {
    // All three bytes are read before any is written, because each output depends on all of them.
    const uint8_t r = pixels[0], g = pixels[1], b = pixels[2];
    const float red = ((t[0][r] + t[1][g]) + t[2][b]) + o0;
    const float green = ((t[3][r] + t[4][g]) + t[5][b]) + o1;
    const float blue = ((t[6][r] + t[7][g]) + t[8][b]) + o2;
    pixels[0] = to_byte(red);
    pixels[1] = to_byte(green);
    pixels[2] = to_byte(blue);
  }
}

void apply_filter(std::span<uint8_t> pixels, uint32_t width, uint32_t height, uint32_t channels, const Filter& preset,
                  SessionPool* faces) {
  const size_t count = whole_pixels(pixels, channels);
  if (preset.flash) relight(pixels.data(), width, height, channels, *preset.flash, faces);
  MatrixProducts tables;
  matrix_products(preset, tables);
  // Relies on for_each_chunk returning only when every chunk is done: the tables live in this
  // frame, and the bloom must see finished matrix output.
  for_each_chunk(count, kChunkPixels, [&](size_t first, size_t end) {
    apply_matrix_chunk(pixels.data() + first * channels, end - first, channels, tables, preset.matrix);
  });
  if (preset.flash) add_bloom(pixels.data(), width, height, channels, *preset.flash);
}

void apply_filter(std::span<uint8_t> pixels, uint32_t width, uint32_t height, uint32_t channels, const Lut& lut) {
  const size_t count = whole_pixels(pixels, channels);
  const lut::LutTables tables = lut::lut_tables(lut);
  for_each_chunk(count, kChunkPixels, [&](size_t first, size_t end) {
    // Chunk bounds count pixels, not bytes: with 4 channels, pixel 4096 starts at byte 16384.
    uint8_t* chunk = pixels.data() + first * channels;
    // The 1D pass runs only for a LUT without a lattice, which must then hold curves.
    if (lut.three_d)
      lut::apply_3d_chunk(chunk, end - first, channels, tables, *lut.three_d);
    else
      lut::apply_1d_chunk(chunk, end - first, channels, tables);
  });
}

}  // namespace vallix::filters

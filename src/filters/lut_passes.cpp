// LUT tables and kernels. The per-call tables hold everything that depends
// only on an 8-bit input value, so a pixel costs three table reads and, with
// a 3D table, the four corners of one tetrahedron.
#include "filters/lut_passes.h"

#include <algorithm>
#include <cmath>

#include "core/vector_kernel.h"
#include "filters/pixel_passes.h"

namespace vallix::lut {
namespace {

// floor(p) as an index, saturating at 0, and at most `highest`.
uint64_t floor_index(float p, uint64_t highest) {
  // Called with `size - 2` as `highest`, so entry `i + 1` still exists for interpolation. A
  // position exactly on the last entry therefore gives the entry before it with a fraction of 1.
  const float f = std::floor(p);
  // NaN fails the comparison and becomes 0 as well, so the cast only sees positive values.
  const uint64_t i = f > 0.0f ? static_cast<uint64_t>(f) : 0;
  return std::min(i, highest);
}

float clamp01(float x) { return x < 0.0f ? 0.0f : x > 1.0f ? 1.0f : x; }

}  // namespace

LutTables lut_tables(const Lut& lut) {
  LutTables t;
  for (int c = 0; c < 3; ++c) {
    for (int v = 0; v < 256; ++v) {
      const float x = static_cast<float>(v) / 255.0f;
      // Without a 1D table the curve is the identity, so a 3D table reads the plain value v / 255.
      if (!lut.one_d) {
        t.curves[c][v] = x;
        continue;
      }
      const LutTable& table = *lut.one_d;
      const float span = table.domain_max[c] - table.domain_min[c];
      // A domain with no width would divide by zero, so that channel takes its first entry for
      // each input.
      float p = span > 0.0f ? (x - table.domain_min[c]) / span : 0.0f;
      p = clamp01(p) * static_cast<float>(table.size - 1);
      // With 33 entries over the domain 0 ... 1, v = 255 gives p = 32, i = 31 and f = 1, which
      // yields entry 32 without reading past it.
      const uint64_t i = floor_index(p, table.size - 2);
      const float f = p - static_cast<float>(i);
      t.curves[c][v] = (1.0f - f) * table.entries[i][c] + f * table.entries[i + 1][c];
    }
  }
  if (!lut.three_d) {
    // The positions stay at their defaults on this path, and `bytes` stays zero on the other. Each
    // kernel must therefore get tables built for its own kind of LUT.
    for (int c = 0; c < 3; ++c)
      for (int v = 0; v < 256; ++v) t.bytes[c][v] = filters::to_byte(clamp01(t.curves[c][v]));
    return t;
  }
  const LutTable& table = *lut.three_d;
  for (int c = 0; c < 3; ++c) {
    const float span = table.domain_max[c] - table.domain_min[c];
    for (int v = 0; v < 256; ++v) {
      if (!(span > 0.0f)) {
        t.positions[c][v] = {0, 0.0f};
        continue;
      }
      // Curve values are clamped to the 3D table's own domain and not to 0 ... 1, so a shaper
      // output above 1 still counts when the domain reaches that far.
      const float p = clamp01((t.curves[c][v] - table.domain_min[c]) / span) * static_cast<float>(table.size - 1);
      const uint64_t i = floor_index(p, table.size - 2);
      t.positions[c][v] = {i, p - static_cast<float>(i)};
    }
  }
  return t;
}

void apply_1d_chunk(uint8_t* pixels, size_t count, uint32_t channels, const LutTables& tables) {
  const auto& r = tables.bytes[0];
  const auto& g = tables.bytes[1];
  const auto& b = tables.bytes[2];
  // A fourth channel is stepped over by `channels` and keeps its value.
  for (size_t i = 0; i < count; ++i, pixels += channels) {
    pixels[0] = r[pixels[0]];
    pixels[1] = g[pixels[1]];
    pixels[2] = b[pixels[2]];
  }
}

VALLIX_VECTOR_KERNEL void apply_3d_chunk(uint8_t* pixels, size_t count, uint32_t channels, const LutTables& tables,
                                         const LutTable& three_d) {
  const LutColour* e = three_d.entries.data();
  const uint64_t n = three_d.size;
  const uint64_t dr = 1, dg = n, db = n * n;
  for (size_t p = 0; p < count; ++p, pixels += channels) {
    const LatticePosition& pr = tables.positions[0][pixels[0]];
    const LatticePosition& pg = tables.positions[1][pixels[1]];
    const LatticePosition& pb = tables.positions[2][pixels[2]];
    const float fr = pr.fraction, fg = pg.fraction, fb = pb.fraction;
    // Red varies fastest in the entries. Each index is at most n - 2, so the far corner `base + dr
    // + dg + db` is at most n * n * n - 1, the last entry.
    const uint64_t base = pr.index + n * pg.index + n * n * pb.index;
    const LutColour& c000 = e[base];
    const LutColour& c111 = e[base + dr + dg + db];
    uint64_t a, b;
    float wa, wb;
    // The six tetrahedra of the lattice cell, comparisons strict, in this order.
    if (fr > fg) {
      // The path from c000 to c111 steps along the axis with the largest fraction first. For fr =
      // 0.7, fg = 0.5, fb = 0.2 it passes dr, then dr + dg, with wa = 0.2 and wb = 0.3; w000 = 0.3
      // and w111 = 0.2 bring the sum to 1.
      if (fg > fb) {
        a = dr, wa = fr - fg, b = dr + dg, wb = fg - fb;
      } else if (fr > fb) {
        a = dr, wa = fr - fb, b = dr + db, wb = fb - fg;
      } else {
        a = db, wa = fb - fr, b = dr + db, wb = fr - fg;
      }
    } else if (fb > fg) {
      a = db, wa = fb - fg, b = dg + db, wb = fg - fr;
    } else if (fb > fr) {
      a = dg, wa = fg - fb, b = dg + db, wb = fb - fr;
    } else {
      a = dg, wa = fg - fr, b = dr + dg, wb = fr - fb;
    }
    const float w000 = 1.0f - std::max(fr, std::max(fg, fb));
    const float w111 = std::min(fr, std::min(fg, fb));
    const LutColour& ca = e[base + a];
    const LutColour& cb = e[base + b];
    for (int c = 0; c < 3; ++c) {
      // Table entries may lie outside 0 ... 1, and `to_byte` clamps the blend only at the end.
      const float out = ((c000[c] * w000 + ca[c] * wa) + cb[c] * wb) + c111[c] * w111;
      pixels[c] = filters::to_byte(out);
    }
  }
}

}  // namespace vallix::lut

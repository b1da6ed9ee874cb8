// Flash relighting and bloom. All arithmetic is single precision in the
// order written (built without contraction) except where sums run over many
// pixels, which are kept in double precision.
#include "filters/flash.h"

#include <algorithm>
#include <cmath>

#include "analysis/face_detector.h"
#include "core/image.h"
#include "filters/pixel_passes.h"

namespace vallix::filters {
namespace {

// The diagonal of a unit square. Distances here are taken from coordinates of the form 2 (u -
// centre), so for a light at the middle of the frame a corner is (1, 1) away, and dividing by this
// makes that distance 1.
constexpr float kSqrt2 = 1.4142135f;

float clampf(float x, float lo, float hi) { return x < lo ? lo : x > hi ? hi : x; }

// round(x) with halves away from zero as an index of the encoding table
// (0 ... 4095); exact, since the fraction is taken after truncation.
uint32_t encode_index(float x) {
  // The negated test also catches NaN, whose conversion to an integer would be undefined.
  if (!(x > 0.0f)) return 0;
  if (x >= 4095.0f) return 4095;
  const uint32_t whole = static_cast<uint32_t>(x);
  // For 2.5 the fraction is 0.5 and the result 3. Adding 0.5 before truncating would not do:
  // 0.49999997 + 0.5 rounds to 1 in single precision and would give index 1 instead of 0.
  return whole + (x - static_cast<float>(whole) >= 0.5f ? 1 : 0);
}

float luminance(float r, float g, float b) { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }

// The light's centre, its radius and the boost's upper bound: at the faces,
// or the preset's fixed light when none was found.
struct Placement {
  float cx, cy, radius, upper;
};

// Both the measurement and light_setting take their centre and radius from here, so the area that
// is measured is the area that is lit. A face's size is held to 0.06 ... 0.6 as a radius; the
// preset's own r0 is used as it is.
Placement placement(const FaceLight& light, const Flash& flash) {
  if (light.found) return {light.x, light.y, std::min(0.6f, std::max(0.06f, light.size)), flash.most};
  return {flash.cx, flash.cy, flash.r0, flash.alone};
}

}  // namespace

const std::array<float, 256>& flash_decode_table() {
  // A function-local static is built once, on the first call, even when several threads arrive
  // together, so the row workers can call this freely and keep the reference.
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int v = 0; v < 256; ++v) {
      const float s = static_cast<float>(v) / 255.0f;
      // The sRGB curve is linear near black: code 10 (0.0392) takes the division, code 11 (0.0431)
      // the power.
      t[v] = s > 0.04045f ? std::pow((s + 0.055f) / 1.055f, 2.4f) : s / 12.92f;
    }
    return t;
  }();
  return table;
}

const std::array<uint8_t, 4096>& flash_encode_table() {
  static const std::array<uint8_t, 4096> table = [] {
    std::array<uint8_t, 4096> t{};
    for (int i = 0; i < 4096; ++i) {
      const float x = static_cast<float>(i) / 4095.0f;
      // The inverse of the decoding curve, with 0.41666666 for 1 / 2.4. Entries 0 ... 12 fall on
      // the linear part, since 0.0031308 x 4095 is about 12.8.
      const float s = x > 0.0031308f ? 1.055f * std::pow(x, 0.41666666f) - 0.055f : 12.92f * x;
      t[i] = round_to_byte(s * 255.0f);
    }
    return t;
  }();
  return table;
}

std::pair<uint32_t, uint32_t> reduced_size(uint32_t width, uint32_t height, uint32_t limit) {
  const uint64_t l = std::min<uint64_t>(std::max(width, height), limit);
  // A 4000 x 3000 photo with limit 1024 gives 1024 x 768, and 6000 x 4 with limit 256 gives 256 x
  // 1, where the division alone would yield 0. The products are 64-bit so that large sides cannot
  // overflow.
  if (width < height)
    return {static_cast<uint32_t>(std::max<uint64_t>(1, uint64_t{width} * l / height)), static_cast<uint32_t>(l)};
  return {static_cast<uint32_t>(l), static_cast<uint32_t>(std::max<uint64_t>(1, uint64_t{height} * l / width))};
}

FaceLight face_light_from(const std::vector<Face>& faces, uint32_t copy_width, uint32_t copy_height) {
  FaceLight light;
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const Face& f : faces) {
    // Written as a negation so that a NaN score is dropped too.
    if (!(f.score >= 0.9f)) continue;
    if (!any) {
      // The first accepted face starts the union box and later ones widen it. Starting from the
      // zeros above would stretch the box to the frame's corner.
      x0 = f.x, y0 = f.y, x1 = f.x + f.w, y1 = f.y + f.h;
      any = true;
    } else {
      x0 = std::min(x0, f.x), y0 = std::min(y0, f.y);
      x1 = std::max(x1, f.x + f.w), y1 = std::max(y1, f.y + f.h);
    }
  }
  if (!any) return light;
  const float w = static_cast<float>(copy_width), h = static_cast<float>(copy_height);
  // A face box may reach past the copy's edge, so the corners are clamped after they become
  // fractions. Fractions also let the result apply to the full-size photo.
  x0 = clampf(x0 / w, 0, 1), x1 = clampf(x1 / w, 0, 1);
  y0 = clampf(y0 / h, 0, 1), y1 = clampf(y1 / h, 0, 1);
  const float bw = x1 - x0, bh = y1 - y0;
  light.found = true;
  // The measured region is the union box cut by 20 % at each side, 25 % at the top and 10 % at the
  // bottom. A box spanning 0.4 ... 0.6 across and 0.2 ... 0.6 down leaves 0.44 ... 0.56 and 0.3
  // ... 0.56. With several faces, whatever lies between them is measured as well.
  light.skin_x0 = x0 + 0.2f * bw;
  light.skin_y0 = y0 + 0.25f * bh;
  light.skin_x1 = x1 - 0.2f * bw;
  light.skin_y1 = y1 - 0.1f * bh;
  light.x = (x0 + x1) * 0.5f;
  light.y = (y0 + y1) * 0.5f;
  // A box over the whole frame gives 1; one of 0.3 x 0.4 gives 0.5 / 1.414, about 0.35.
  light.size = std::sqrt(bw * bw + bh * bh) / kSqrt2;
  return light;
}

FaceLight find_face_light(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t channels,
                          SessionPool* faces) {
  if (!faces) return {};
  const auto [nw, nh] = reduced_size(width, height, 1024);
  // Nearest samples: the detector needs no better, and the copy costs one
  // read per copied pixel.
  Rgb8Image copy{nw, nh, std::vector<uint8_t>(size_t{nw} * nh * 3)};
  for (uint32_t y = 0; y < nh; ++y) {
    // As y stays below nh, the quotient stays below the height: with 3000 rows reduced to 768, the
    // last copied row, 767, reads row 2996.
    const uint64_t sy = uint64_t{y} * height / nh;
    for (uint32_t x = 0; x < nw; ++x) {
      const uint64_t sx = uint64_t{x} * width / nw;
      const uint8_t* p = pixels + (sy * width + sx) * channels;
      uint8_t* q = copy.pixels.data() + (size_t{y} * nw + x) * 3;
      q[0] = p[0], q[1] = p[1], q[2] = p[2];
    }
  }
  const auto found = badshot::detect_faces(*faces, copy);
  // A failed detection is not an error for the filter: the light falls back to the preset's fixed
  // placement.
  if (!found) return {};
  return face_light_from(*found, nw, nh);
}

FlashStats flash_stats_chunk(const uint8_t* row, uint32_t y, uint32_t width, uint32_t height, uint32_t channels,
                             const FaceLight& light, float cx, float cy, float radius) {
  const auto& decode = flash_decode_table();
  const float w_f = static_cast<float>(width), h_f = static_cast<float>(height);
  const float v = (static_cast<float>(y) + 0.5f) / h_f;
  FlashStats stats;
  // A row outside the skin region returns zero sums, which add nothing to the total.
  if (light.found && !(light.skin_y0 <= v && v <= light.skin_y1)) return stats;
  const float dv = 2.0f * (v - cy);
  const float dy2 = dv * dv;
  const float reach = 1.5f * radius;
  for (uint32_t x = 0; x < width; ++x, row += channels) {
    const float u = (static_cast<float>(x) + 0.5f) / w_f;
    float weight = 1.0f;
    if (light.found) {
      if (!(light.skin_x0 <= u && u <= light.skin_x1)) continue;
    } else {
      const float du = 2.0f * (u - cx);
      const float d = std::sqrt(du * du + dy2) / kSqrt2;
      const float q = d / reach;
      // Without a face, pixels count by a Gaussian of their distance: 1 at the centre, about 0.37
      // at `reach`, and nothing beyond roughly 2.6 times `reach`, where the weight drops under
      // 0.001. With a face, every pixel in the skin region counts equally.
      weight = std::exp(-(q * q));
      if (weight < 0.001f) continue;
    }
    const float r = decode[row[0]], g = decode[row[1]], b = decode[row[2]];
    const float lum = luminance(r, g, b);
    stats.weight += weight;
    // The small offset keeps the logarithm finite; one black pixel would otherwise turn the whole
    // sum into minus infinity.
    stats.log_sum += weight * std::log(lum + 0.0001f);
    stats.red += weight * r;
    stats.green += weight * g;
    stats.blue += weight * b;
  }
  return stats;
}

std::optional<LightSetting> light_setting(const FlashStats& stats, const FaceLight& light, const Flash& flash) {
  if (!(stats.weight > 0.0)) return std::nullopt;
  LightSetting s;
  const Placement at = placement(light, flash);
  s.cx = at.cx, s.cy = at.cy, s.radius = at.radius;
  const float upper = at.upper;
  // The exponential of the mean logarithm is a geometric mean, which a few very bright pixels
  // raise less than they would an average. The floor keeps the divisions by it, and by the knee
  // derived from it, finite.
  const float mean_lum = std::max(static_cast<float>(std::exp(stats.log_sum / stats.weight)), 0.0001f);
  // The 1 is subtracted because flash_light_chunk adds the boosted light to the ambient share of
  // the pixel. With key 0.4 and a mean of 0.1 the boost is 3, and undimmed ambient light brings
  // the sum to 4 times the original. The bounds are `least` and the larger of `upper` and `least`.
  s.boost = std::min(std::max(upper, flash.least), std::max(flash.least, flash.key / mean_lum - 1.0f));
  if (light.found) {
    const float mr = static_cast<float>(stats.red / stats.weight);
    const float mg = static_cast<float>(stats.green / stats.weight);
    const float mb = static_cast<float>(stats.blue / stats.weight);
    const float ym = std::max(luminance(mr, mg, mb), 0.000001f);
    // The mean colour over its own luminance, relative to fixed reference ratios: a colour that
    // matches them gives 1, 1, 1.
    const float rho[3] = {mr / ym / 1.861f, mg / ym / 0.797f, mb / ym / 0.474f};
    const float yrho = std::max(luminance(rho[0], rho[1], rho[2]), 0.000001f);
    // Dividing by the luminance of the ratios leaves mainly a shift of hue, not of brightness.
    // Ratios 1.1, 1, 1 become about 1.077, 0.979, 0.979, so red receives some 7 % less of the
    // added light.
    for (int c = 0; c < 3; ++c) s.skin[c] = clampf(rho[c] / yrho, 0.75f, 1.33f);
  }
  // How far the boost has moved from `least` (0) to `most` (1). At 0 the surroundings keep a gain
  // of `least` and are not dimmed; at 1 they get no gain and are dimmed by the full `dim`.
  const float t = clampf((s.boost - flash.least) / (flash.most - flash.least), 0.0f, 1.0f);
  s.ambient_gain = (1.0f - t) * flash.least;
  s.base = 1.0f - flash.dim * t;
  s.knee = mean_lum * flash.spare;
  return s;
}

std::vector<float> squared_column_offsets(uint32_t width, float centre) {
  std::vector<float> out(width);
  const float w_f = static_cast<float>(width);
  for (uint32_t x = 0; x < width; ++x) {
    const float u = (static_cast<float>(x) + 0.5f) / w_f;
    const float du = 2.0f * (u - centre);
    out[x] = du * du;
  }
  return out;
}

void flash_light_chunk(uint8_t* row, uint32_t y, uint32_t width, uint32_t height, uint32_t channels,
                       const LightSetting& s, const Flash& flash, const std::vector<float>& du2) {
  const auto& decode = flash_decode_table();
  const auto& encode = flash_encode_table();
  const float h_f = static_cast<float>(height);
  const float v = (static_cast<float>(y) + 0.5f) / h_f;
  const float dv = 2.0f * (v - s.cy);
  const float dy2 = dv * dv;
  // The floor avoids a division by zero for a radius of 1 or more.
  const float span = std::max(1.0f - s.radius, 0.001f);
  for (uint32_t x = 0; x < width; ++x, row += channels) {
    const float d = std::sqrt(du2[x] + dy2) / kSqrt2;
    const float sd = clampf((d - s.radius) / span, 0.0f, 1.0f);
    // A smooth step: 0 inside the radius, 1 from distance 1 outwards, with no visible edge at
    // either end. For radius 0.2 and distance 0.6, sd and the falloff are both 0.5.
    const float falloff = sd * sd * (3.0f - 2.0f * sd);
    const float c[3] = {decode[row[0]], decode[row[1]], decode[row[2]]};
    const float lum = luminance(c[0], c[1], c[2]);
    const float q = lum / s.knee;
    const float q2 = q * q;
    // The knee is the luminance at which the boost above the ambient gain is halved. At twice the
    // knee only 1/17 of it is left, so pixels already bright gain little.
    const float g = s.ambient_gain + (s.boost - s.ambient_gain) / (1.0f + q2 * q2);
    const float lit = (1.0f - falloff) * g;
    const float ambient = (1.0f - flash.edge * falloff) * s.base;
    for (int k = 0; k < 3; ++k) {
      // The skin correction divides only the added light; the photo's own light keeps its colour.
      float out = c[k] * lit / s.skin[k] + c[k] * ambient;
      // The shoulder joins the straight part at 0.8 with the same slope and approaches 1 without
      // passing it: 1.0 becomes about 0.926. Each channel is bent separately.
      if (out > 0.8f) out = 0.8f + 0.2f * (1.0f - std::exp(-(out - 0.8f) / 0.2f));
      row[k] = encode[encode_index(out * 4095.0f)];
    }
  }
}

void relight(uint8_t* pixels, uint32_t width, uint32_t height, uint32_t channels, const Flash& flash,
             SessionPool* faces) {
  relight(pixels, width, height, channels, flash, find_face_light(pixels, width, height, channels, faces));
}

void relight(uint8_t* pixels, uint32_t width, uint32_t height, uint32_t channels, const Flash& flash,
             const FaceLight& light) {
  const Placement at = placement(light, flash);
  const size_t stride = size_t{width} * channels;

  // Every row writes its own slot, so the workers need no lock.
  std::vector<FlashStats> rows(height);
  for_each_chunk(height, 1, [&](size_t y, size_t) {
    rows[y] = flash_stats_chunk(pixels + y * stride, static_cast<uint32_t>(y), width, height, channels, light, at.cx,
                                at.cy, at.radius);
  });
  FlashStats total;
  for (const FlashStats& r : rows) {
    total.weight += r.weight;
    total.log_sum += r.log_sum;
    total.red += r.red;
    total.green += r.green;
    total.blue += r.blue;
  }
  const auto setting = light_setting(total, light, flash);
  // With nothing measured the pixels stay as they were.
  if (!setting) return;
  const std::vector<float> du2 = squared_column_offsets(width, setting->cx);
  // This pass overwrites the pixels in place, so it may start only after the whole frame has been
  // measured.
  for_each_chunk(height, 1, [&](size_t y, size_t) {
    flash_light_chunk(pixels + y * stride, static_cast<uint32_t>(y), width, height, channels, *setting, flash, du2);
  });
}

std::vector<uint8_t> bloom_source_rows(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t channels,
                                       uint32_t a, uint32_t sw, uint32_t sh, const Flash& flash) {
  // The photo rows averaged into row `a`, at least one. With 1000 rows reduced to 256, row 0 takes
  // rows 0 ... 2 and row 1 takes 3 ... 6, so the bands meet without gaps or overlap.
  const uint64_t ya = uint64_t{a} * height / sh;
  const uint64_t yb = std::min<uint64_t>(height, std::max<uint64_t>(ya + 1, (uint64_t{a} + 1) * height / sh));
  std::vector<uint64_t> sums(size_t{sw} * 3, 0);
  std::vector<uint64_t> counts(sw, 0);
  for (uint64_t y = ya; y < yb; ++y) {
    const uint8_t* p = pixels + y * width * channels;
    for (uint64_t x = 0; x < width; ++x, p += channels) {
      // Columns can differ in width, hence the separate counts: for 1000 columns reduced to 256,
      // each gets three or four pixels per row.
      const uint64_t column = x * sw / width;
      sums[column * 3] += p[0];
      sums[column * 3 + 1] += p[1];
      sums[column * 3 + 2] += p[2];
      ++counts[column];
    }
  }
  std::vector<uint8_t> out(size_t{sw} * 3);
  for (uint32_t x = 0; x < sw; ++x) {
    const float n = static_cast<float>(std::max<uint64_t>(counts[x], 1));
    const float m[3] = {static_cast<float>(sums[x * 3]) / n, static_cast<float>(sums[x * 3 + 1]) / n,
                        static_cast<float>(sums[x * 3 + 2]) / n};
    const float lum = (0.7152f * m[1] + 0.2126f * m[0] + 0.0722f * m[2]) / 255.0f;
    // The mask rises from 0 at `thr` to 1 at white; with `thr` 0.5 a luminance of 0.75 keeps half
    // its colour. It is applied to the block's mean of encoded values, not linear ones, so a lone
    // bright pixel in a dark block may not glow.
    const float mask = clampf((lum - flash.thr) / (1.0f - flash.thr), 0.0f, 1.0f);
    for (int c = 0; c < 3; ++c) out[x * 3 + c] = round_to_byte(m[c] * mask);
  }
  return out;
}

std::vector<uint8_t> bloom_blur(const std::vector<uint8_t>& image, uint32_t sw, uint32_t sh, float sigma) {
  // The final `| 1` makes the width odd, so that one tap sits on the pixel itself. It also absorbs
  // a rounding just below the exact value: sigma 5 gives 31 whether the float truncates to 31 or
  // 30.
  const int k = static_cast<int>(std::max(((sigma - 0.8f) / 0.3f + 1.0f) * 2.0f + 1.0f, 3.0f)) | 1;
  const int half = k / 2;
  std::vector<float> weights(k);
  float total = 0;
  for (int i = 0; i < k; ++i) {
    const float q = static_cast<float>(i - half) / sigma;
    weights[i] = std::exp(-0.5f * (q * q)) / (2.5066283f * sigma);
    total += weights[i];
  }
  // The cut-off tails leave a sum that is not exactly 1; without this division flat areas would
  // change brightness.
  for (float& w : weights) w /= total;

  const int w = static_cast<int>(sw), h = static_cast<int>(sh);
  std::vector<float> source(image.begin(), image.end());
  // The horizontal result stays in floats and is rounded only after the vertical pass, so rounding
  // errors do not build up. Two passes cost 2k samples per pixel instead of k x k.
  std::vector<float> across(source.size());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 3; ++c) {
        float acc = 0;
        for (int i = 0; i < k; ++i) {
          const int sx = std::clamp(x + i - half, 0, w - 1);
          acc += weights[i] * source[(size_t(y) * w + sx) * 3 + c];
        }
        across[(size_t(y) * w + x) * 3 + c] = acc;
      }
    }
  }
  std::vector<uint8_t> out(image.size());
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 3; ++c) {
        float acc = 0;
        for (int i = 0; i < k; ++i) {
          const int sy = std::clamp(y + i - half, 0, h - 1);
          acc += weights[i] * across[(size_t(sy) * w + x) * 3 + c];
        }
        out[(size_t(y) * w + x) * 3 + c] = round_to_byte(acc);
      }
    }
  }
  return out;
}

BloomTaps bloom_taps(uint32_t length, uint32_t small) {
  BloomTaps taps;
  taps.first.resize(length), taps.second.resize(length), taps.fraction.resize(length);
  const float small_f = static_cast<float>(small), length_f = static_cast<float>(length);
  for (uint32_t i = 0; i < length; ++i) {
    // Pixel centres are mapped onto pixel centres. For 1000 columns over 250, column 5 falls at
    // 0.875: neighbours 0 and 1, with weight 0.875 for the second. Column 0 would fall at -0.375
    // and is clamped to 0.
    const float at = clampf(small_f * (static_cast<float>(i) + 0.5f) / length_f - 0.5f, 0.0f, small_f - 1);
    taps.first[i] = static_cast<uint32_t>(std::floor(at));
    taps.second[i] = std::min(taps.first[i] + 1, small - 1);
    taps.fraction[i] = at - static_cast<float>(taps.first[i]);
  }
  return taps;
}

void bloom_composite_chunk(uint8_t* row, uint32_t y, uint32_t width, uint32_t height, uint32_t channels,
                           const std::vector<uint8_t>& bloom, uint32_t sw, uint32_t sh, const Flash& flash,
                           const BloomTaps& columns, const BloomTaps& rows) {
  const float fy = rows.fraction[y];
  const uint8_t* top = bloom.data() + size_t{rows.first[y]} * sw * 3;
  const uint8_t* bottom = bloom.data() + size_t{rows.second[y]} * sw * 3;
  for (uint32_t x = 0; x < width; ++x, row += channels) {
    // The bloom image has three bytes per pixel whatever the photo's channel count; a fourth
    // channel is left untouched.
    const uint32_t x0 = columns.first[x] * 3, x1 = columns.second[x] * 3;
    const float fx = columns.fraction[x];
    for (int c = 0; c < 3; ++c) {
      const float b =
          (static_cast<float>(top[x0 + c]) * (1.0f - fx) + static_cast<float>(top[x1 + c]) * fx) * (1.0f - fy) +
          (static_cast<float>(bottom[x0 + c]) * (1.0f - fx) + static_cast<float>(bottom[x1 + c]) * fx) * fy;
      const float beta = b / 255.0f;
      const float p = static_cast<float>(row[c]) / 255.0f;
      // Screen blending: black bloom leaves the pixel alone. With `bloom` 0.5, beta 0.4 and p 0.5
      // the result is 1 - 0.8 x 0.5 = 0.6.
      const float out = 1.0f - (1.0f - flash.bloom * beta) * (1.0f - p);
      row[c] = round_to_byte(out * 255.0f);
    }
  }
}

void add_bloom(uint8_t* pixels, uint32_t width, uint32_t height, uint32_t channels, const Flash& flash) {
  const auto [sw, sh] = reduced_size(width, height, 256);
  std::vector<uint8_t> bloom(size_t{sw} * sh * 3);
  // The bloom rows must all be taken before compositing starts, as that writes into the same
  // pixels. Each worker fills its own row of `bloom`.
  for_each_chunk(sh, 1, [&](size_t a, size_t) {
    const auto row = bloom_source_rows(pixels, width, height, channels, static_cast<uint32_t>(a), sw, sh, flash);
    std::copy(row.begin(), row.end(), bloom.begin() + static_cast<ptrdiff_t>(a * sw * 3));
  });
  float sigma = static_cast<float>(std::max(sw, sh)) * flash.sigma;  // the copy's long side
  // bloom_blur divides by sigma, so zero is replaced by 0.8, for which its kernel has the minimum
  // of 3 taps.
  if (sigma == 0.0f) sigma = 0.8f;
  const std::vector<uint8_t> blurred = bloom_blur(bloom, sw, sh, sigma);
  const size_t stride = size_t{width} * channels;
  const BloomTaps columns = bloom_taps(width, sw), rows = bloom_taps(height, sh);
  for_each_chunk(height, 1, [&](size_t y, size_t) {
    bloom_composite_chunk(pixels + y * stride, static_cast<uint32_t>(y), width, height, channels, blurred, sw, sh,
                          flash, columns, rows);
  });
}

}  // namespace vallix::filters

// The containment test (see containment.h).
//
// The exhaustive search is the cost of the test: up to 33 x 33 placements of
// a 32 x 32 template, for 24 templates. Eight neighbouring placements of one
// row are scored at once in the lanes of a vector; each lane adds its
// products in exactly the order of the one-placement loop (row by row from
// the top-left pixel, no fused multiply-add), so the scores are those of the
// plain loop, bit for bit.
#include "grouping/containment.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "analysis/resample.h"
#include "core/vector_kernel.h"
#include "decoding/orientation.h"
#include "grouping/containment_bound.h"

namespace vallix::contained {
namespace {

// Single-precision factors of the template widths 64, 58, 51, 45, 38, 32.
constexpr float kScales[] = {1.0f, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f};
// Orientation values of b unchanged and turned 90, 180 and 270 degrees clockwise.
constexpr uint16_t kTurns[] = {1, 6, 3, 8};
constexpr uint32_t kMinSide = 8;

uint32_t round_to_u32(float v) {
  if (!(v > 0.0f)) return 0;  // negative or NaN
  if (v >= 4294967295.0f) return 4294967295u;
  return static_cast<uint32_t>(std::round(v));
}

// The three taps of the Gaussian for offsets -1, 0, +1 (sigma 0.8), normalised.
struct Taps {
  float side;
  float centre;
};

Taps gaussian_taps() {
  const float sigma = 0.8f;
  const float two_sigma_sq = 2.0f * (sigma * sigma);
  const float scale = sigma * 2.5066283f;
  const float side = std::exp(-1.0f / two_sigma_sq) / scale;
  const float centre = std::exp(-0.0f / two_sigma_sq) / scale;
  const float sum = side + centre + side;
  return Taps{side / sum, centre / sum};
}

uint8_t round_u8(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<uint8_t>(std::round(v));
}

// Rows first, then columns, in single precision with the edge pixel repeated;
// each final value rounded back to 8 bits.
std::vector<uint8_t> gaussian_blur(const LumaImage& grey) {
  static const Taps taps = gaussian_taps();
  const uint32_t w = grey.width;
  const uint32_t h = grey.height;
  const uint8_t* p = grey.pixels.data();
  std::vector<float> rows(size_t{w} * h);
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* in = p + size_t{y} * w;
    float* out = rows.data() + size_t{y} * w;
    for (uint32_t x = 0; x < w; ++x) {
      const float left = static_cast<float>(in[x == 0 ? 0 : x - 1]);
      const float mid = static_cast<float>(in[x]);
      const float right = static_cast<float>(in[x + 1 < w ? x + 1 : w - 1]);
      out[x] = left * taps.side + mid * taps.centre + right * taps.side;
    }
  }
  std::vector<uint8_t> blurred(size_t{w} * h);
  for (uint32_t y = 0; y < h; ++y) {
    const float* up = rows.data() + size_t{y == 0 ? 0 : y - 1} * w;
    const float* mid = rows.data() + size_t{y} * w;
    const float* down = rows.data() + size_t{y + 1 < h ? y + 1 : h - 1} * w;
    uint8_t* out = blurred.data() + size_t{y} * w;
    for (uint32_t x = 0; x < w; ++x) out[x] = round_u8(up[x] * taps.side + mid[x] * taps.centre + down[x] * taps.side);
  }
  return blurred;
}

// Placements scored together, one per lane.
constexpr uint32_t kLanes = 8;
typedef float Lanes __attribute__((vector_size(kLanes * sizeof(float))));

// Unaligned loads and broadcasts, spelled out where they are used: a helper
// that returned a vector would change its calling convention between the
// two compiled forms of score_lanes.
#define VALLIX_LOAD_LANES(dst, src) std::memcpy(&(dst), (src), sizeof(Lanes))

// Scores up to eight placements (x0 .. x0 + 7) of the centred template `tc`
// (Wt x Ht values t - mt) in the row y0 of `a` and returns the best of them
// that counts. `a_values` is padded so that every lane reads inside it.
VALLIX_VECTOR_KERNEL float score_lanes(const float* a_values, uint32_t a_width, const float* tc, uint32_t tw,
                                       uint32_t th, float n, float vt, uint32_t x0, uint32_t y0, uint32_t lanes_used,
                                       float best) {
  Lanes sum{};
  for (uint32_t r = 0; r < th; ++r) {
    const float* row = a_values + size_t{y0 + r} * a_width + x0;
    for (uint32_t c = 0; c < tw; ++c) {
      Lanes w;
      VALLIX_LOAD_LANES(w, row + c);
      sum = sum + w;
    }
  }
  const Lanes mean = sum / (Lanes{} + n);
  Lanes num{};
  Lanes vw{};
  for (uint32_t r = 0; r < th; ++r) {
    const float* row = a_values + size_t{y0 + r} * a_width + x0;
    const float* trow = tc + size_t{r} * tw;
    for (uint32_t c = 0; c < tw; ++c) {
      Lanes w;
      VALLIX_LOAD_LANES(w, row + c);
      const Lanes d = w - mean;
      num = num + (Lanes{} + trow[c]) * d;
      vw = vw + d * d;
    }
  }
  for (uint32_t l = 0; l < lanes_used; ++l) {
    const float product = vw[l] * vt;
    const float score = product > 0.0f ? num[l] / std::sqrt(product) : 0.0f;
    if (score > best) best = score;
  }
  return best;
}

}  // namespace

std::array<uint32_t, 6> template_widths() {
  std::array<uint32_t, 6> widths{};
  for (size_t i = 0; i < widths.size(); ++i)
    widths[i] = std::max(round_to_u32(static_cast<float>(kSearchWidth) * kScales[i]), kMinSide);
  return widths;
}

uint32_t working_height(uint32_t w0, uint32_t h0, uint32_t width) {
  const float h = static_cast<float>(width) * static_cast<float>(h0) / static_cast<float>(w0);
  return std::max(round_to_u32(h), kMinSide);
}

std::optional<WorkingImage> working_image(const DecodedImage& image, uint32_t width) {
  if (image.width == 0 || image.height == 0 || width == 0) return std::nullopt;
  const uint32_t height = working_height(image.width, image.height, width);
  const LumaImage grey = to_luma8(resample::resize_triangle(image, width, height));
  const std::vector<uint8_t> blurred = gaussian_blur(grey);
  WorkingImage out{width, height, std::vector<float>(size_t{width} * height, 0.0f)};
  if (width < 3 || height < 3) return out;
  for (uint32_t y = 1; y + 1 < height; ++y) {
    const uint8_t* up = blurred.data() + size_t{y - 1} * width;
    const uint8_t* mid = blurred.data() + size_t{y} * width;
    const uint8_t* down = blurred.data() + size_t{y + 1} * width;
    float* out_row = out.values.data() + size_t{y} * width;
    for (uint32_t x = 1; x + 1 < width; ++x) {
      const float gx = static_cast<float>(mid[x + 1]) - static_cast<float>(mid[x - 1]);
      const float gy = static_cast<float>(down[x]) - static_cast<float>(up[x]);
      out_row[x] = std::sqrt(gx * gx + gy * gy);
    }
  }
  return out;
}

namespace {

// The template's values less their mean, or none when it has no values or is
// flat (it would score 0 everywhere).
std::optional<Template> centred_template(const WorkingImage& t) {
  if (t.values.empty()) return std::nullopt;
  const size_t count = t.values.size();
  const float n = static_cast<float>(count);
  float sum_t = 0.0f;
  for (float v : t.values) sum_t += v;
  const float mt = sum_t / n;
  Template out{t.width, t.height, std::vector<float>(count), 0.0f};
  float vt = 0.0f;
  double squares = 0.0;
  for (size_t i = 0; i < count; ++i) {
    const float c = t.values[i] - mt;
    out.centred[i] = c;
    vt += c * c;
    squares += double(c) * c;
    out.sum += c;
    out.magnitude += std::fabs(double(c));
  }
  if (!(vt > 0.0f)) return std::nullopt;
  out.vt = vt;
  out.norm = std::sqrt(squares);
  summarise_blocks(out);
  return out;
}

// Lanes past the last placement read into the padding; their scores are dropped.
std::vector<float> padded_values(const std::vector<float>& values) {
  std::vector<float> padded(values.size() + kLanes, 0.0f);
  std::copy(values.begin(), values.end(), padded.begin());
  return padded;
}

bool any_reaches(const double* bounds, uint32_t count, float enough) {
  return *std::max_element(bounds, bounds + count) >= double(enough);
}

// Every placement of `t` over the searched image, row by row, raising `best`;
// returns as soon as best reaches `enough`. With `bound`, placements are
// sifted before they are scored: a whole row at once by the coarse bound, then
// the eight placements of a vector that it leaves by the fine bound, and
// only those of them that may still reach `enough` are scored.
float slide(const float* padded, uint32_t a_width, uint32_t a_height, const Template& t, float best, float enough,
            const PlacementBound* bound = nullptr) {
  if (t.height > a_height || t.width > a_width) return best;
  const float n = static_cast<float>(t.centred.size());
  const uint32_t placements_x = a_width - t.width + 1;
  const uint32_t placements_y = a_height - t.height + 1;
  std::vector<double> coarse(bound ? placements_x : 0);
  double fine[kLanes];
  for (uint32_t y0 = 0; y0 < placements_y; ++y0) {
    if (bound) bound->coarse_bounds(t, y0, placements_x, coarse.data());
    for (uint32_t x0 = 0; x0 < placements_x; x0 += kLanes) {
      const uint32_t used = std::min(kLanes, placements_x - x0);
      if (bound) {
        if (!any_reaches(coarse.data() + x0, used, enough)) continue;
        bound->bounds(t, x0, y0, used, fine);
        if (!any_reaches(fine, used, enough)) continue;
      }
      best = score_lanes(padded, a_width, t.centred.data(), t.width, t.height, n, t.vt, x0, y0, used, best);
      if (best >= enough) return best;
    }
  }
  return best;
}

// The templates of `image` at every orientation and size, in the order of the
// search, leaving out those taller than `tallest`: those fit in nothing. An
// orientation none of whose sizes fits is not even turned.
void make_templates(const DecodedImage& image, uint32_t tallest,
                    std::array<std::optional<Template>, kTemplateCount>& out) {
  if (image.empty()) return;
  static const std::array<uint32_t, 6> widths = template_widths();
  for (size_t o = 0; o < std::size(kTurns); ++o) {
    const bool sideways = kTurns[o] == 6 || kTurns[o] == 8;
    const uint32_t w = sideways ? image.height : image.width;
    const uint32_t h = sideways ? image.width : image.height;
    if (working_height(w, h, widths.back()) > tallest) continue;  // the smallest is the shortest
    const DecodedImage oriented = kTurns[o] == 1 ? image : apply_orientation(image, kTurns[o]);
    for (size_t s = 0; s < widths.size(); ++s) {
      // The template's height is known before it is made: one that cannot fit
      // is not computed at all.
      if (working_height(oriented.width, oriented.height, widths[s]) > tallest || widths[s] > kSearchWidth) continue;
      if (const auto templ = working_image(oriented, widths[s])) out[o * widths.size() + s] = centred_template(*templ);
    }
  }
}

}  // namespace

float best_placement_score(const WorkingImage& a, const WorkingImage& t) {
  const auto templ = centred_template(t);
  if (!templ) return 0.0f;
  const std::vector<float> padded = padded_values(a.values);
  return slide(padded.data(), a.width, a.height, *templ, 0.0f, std::numeric_limits<float>::infinity());
}

size_t PreparedPicture::bytes() const {
  size_t total = (padded.size() + blocks.sums.size() + blocks.spreads.size()) * sizeof(float);
  for (const auto& t : templates)
    if (t) total += (t->centred.size() + t->block_means.size() + t->block_spreads.size()) * sizeof(float);
  return total;
}

PreparedPicture prepare(const DecodedImage& image, uint32_t tallest) {
  PreparedPicture out;
  if (auto searched = working_image(image, kSearchWidth)) {
    out.width = searched->width;
    out.height = searched->height;
    out.padded = padded_values(searched->values);
    out.blocks = block_images(searched->values.data(), out.width, out.height);
  }
  make_templates(image, tallest, out.templates);
  return out;
}

size_t prepared_bytes(uint32_t w, uint32_t h, uint32_t tallest) {
  if (w == 0 || h == 0) return 0;
  const uint32_t searched_height = working_height(w, h, kSearchWidth);
  size_t floats = size_t{kSearchWidth} * searched_height + kLanes;
  floats += 2 * block_images_stride(kSearchWidth) * size_t{searched_height};
  static const std::array<uint32_t, 6> widths = template_widths();
  const auto blocks = [](uint32_t side) { return size_t{(side + kBlockSide - 1) / kBlockSide}; };
  for (const bool sideways : {false, true}) {
    for (uint32_t tw : widths) {
      const uint32_t th = sideways ? working_height(h, w, tw) : working_height(w, h, tw);
      // Two orientations each way, each with its values and two per block.
      if (th <= tallest) floats += 2 * (size_t{tw} * th + 2 * blocks(tw) * blocks(th));
    }
  }
  return floats * sizeof(float);
}

float contained_score(const PreparedPicture& a, const PreparedPicture& b, float enough) {
  if (a.padded.empty()) return 0.0f;
  // Without a limit every placement is scored; with one, only those that may reach it.
  std::optional<PlacementBound> bound;
  if (std::isfinite(enough)) bound.emplace(a.padded.data(), a.width, a.height, &a.blocks);
  float best = 0.0f;
  for (const auto& t : b.templates) {
    if (!t) continue;
    best = slide(a.padded.data(), a.width, a.height, *t, best, enough, bound ? &*bound : nullptr);
    if (best >= enough) return best;
  }
  return best;
}

bool found_either_way(const PreparedPicture& a, const PreparedPicture& b, float limit) {
  // With nothing to search in, a score is 0; a limit of 0 or less is met by it.
  if (limit <= 0.0f) return true;
  std::optional<PlacementBound> in_a, in_b;
  static const size_t sizes = template_widths().size();
  for (size_t o = 0; o < std::size(kTurns); ++o) {
    for (const bool a_searched : {true, false}) {
      const PreparedPicture& searched = a_searched ? a : b;
      const PreparedPicture& found = a_searched ? b : a;
      if (searched.padded.empty()) continue;
      std::optional<PlacementBound>& bound = a_searched ? in_a : in_b;
      for (size_t s = 0; s < sizes; ++s) {
        const auto& t = found.templates[o * sizes + s];
        if (!t) continue;
        if (!bound) bound.emplace(searched.padded.data(), searched.width, searched.height, &searched.blocks);
        if (slide(searched.padded.data(), searched.width, searched.height, *t, 0.0f, limit, &*bound) >= limit)
          return true;
      }
    }
  }
  return false;
}

float is_contained(const DecodedImage& a, const DecodedImage& b) {
  PreparedPicture searched;
  const auto working = working_image(a, kSearchWidth);
  if (!working) return 0.0f;
  searched.width = working->width;
  searched.height = working->height;
  searched.padded = padded_values(working->values);
  PreparedPicture found;
  make_templates(b, searched.height, found.templates);
  return contained_score(searched, found);
}

}  // namespace vallix::contained

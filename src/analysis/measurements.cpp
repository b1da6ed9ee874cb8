// Model-free photo measurements. See measurements.h.
//
// Constants compared with f32 values are f32 literals and those compared with
// doubles are double literals: each comparison is made in the precision of
// the value it tests, so a share that lands exactly on a threshold is judged
// the same way every time.
#include "analysis/measurements.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "analysis/blur_score.h"
#include "analysis/luma.h"
#include "analysis/resample.h"
#include "analysis/saturating_cast.h"
#include "core/vector_kernel.h"

namespace vallix {
namespace {

constexpr uint32_t kTile = 64;
constexpr uint32_t kFocusWidthLimit = 1024;

// Counts levels into eight partial tables, so that runs of equal levels
// (common in photos) do not wait on the previous increment of one counter;
// eight levels are read at once as one word.
void count_levels(const uint8_t* p, size_t n, LumaMeasurer::LevelCounts& partial) {
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, sizeof word);
    for (size_t k = 0; k < 8; ++k) ++partial[k][(word >> (8 * k)) & 0xFF];
  }
  for (; i < n; ++i) ++partial[0][p[i]];
}

// Shares of luma levels over the photo's pixel count.
class Histogram {
 public:
  Histogram(const LumaMeasurer::LevelCounts& partial, uint32_t pixels) : pixels_(pixels) {
    for (const auto& table : partial) {
      for (int k = 0; k < 256; ++k) counts_[k] += table[k];
    }
    n_ = static_cast<float>(std::max<uint32_t>(pixels_, 1));
  }

  // (h[a] + ... + h[b]) / n, the integer sum converted to f32.
  float share(int a, int b) const {
    uint64_t sum = 0;
    for (int k = a; k <= b; ++k) sum += counts_[k];
    return static_cast<float>(sum) / n_;
  }

  // The first level whose running count reaches q x N (f32, truncated); none
  // when no level does.
  std::optional<int> percentile(float q) const {
    const uint32_t target = saturating_cast<uint32_t>(q * static_cast<float>(pixels_));
    uint64_t running = 0;
    for (int k = 0; k < 256; ++k) {
      running += counts_[k];
      if (running >= target) return k;
    }
    return std::nullopt;
  }

  // Share of the most frequent level between 1 and 254: black and white
  // borders or clipped areas do not make a photo a graphic.
  float peak_share() const {
    const uint32_t peak = *std::max_element(counts_.begin() + 1, counts_.begin() + 255);
    return static_cast<float>(peak) / n_;
  }

 private:
  std::array<uint32_t, 256> counts_{};
  uint32_t pixels_;
  float n_;
};

void measure_exposure(const Histogram& h, Measurements& m) {
  const float mid = h.share(60, 255) - h.share(190, 255);
  const int p05 = h.percentile(0.05f).value_or(255);
  const int p95 = h.percentile(0.95f).value_or(255);
  const int spread = std::max(p95 - p05, 0);
  const float peak_share = h.peak_share();
  const float dark = h.share(0, 16);
  const float top = h.share(254, 255);
  const float bright = h.share(244, 255);

  m.graphic = peak_share >= 0.3f;

  if (mid < 0.12f && spread <= 89) {
    const std::optional<int> p995 = h.percentile(0.995f);
    if (p995 && *p995 < 170 && peak_share < 0.3f) {
      const float u = std::clamp((dark - 0.5f) / 0.4f, 0.0f, 1.0f);
      if (u > 0.0f) m.underexposed = u;
    }
  }
  if ((mid < 0.12f || top >= 0.1f) && peak_share < 0.3f) {
    const float o = std::clamp((bright - 0.25f) / 0.35f, 0.0f, 1.0f);
    if (o > 0.0f) m.overexposed = o;
  }
}

// Sums of squared differences between each pixel of the 64 x 64 tile at
// (x0, y0) and its neighbours (1, 0), (0, 1), (1, 1) and (1, -1), in that
// order, in one sweep over the tile. Integer sums of at most 4096 squares of
// 255 are exact, so they equal a double-precision sum in any order.
VALLIX_VECTOR_KERNEL void tile_gradient_energies(const LumaImage& image, uint32_t x0, uint32_t y0, double out[4]) {
  const size_t stride = image.width;
  int64_t total[4] = {};
  for (uint32_t y = y0; y < y0 + kTile; ++y) {
    const uint8_t* row = image.pixels.data() + y * stride + x0;
    const uint8_t* below = row + stride;
    const uint8_t* above = row - stride;
    int32_t sum[4] = {};
    for (uint32_t x = 0; x < kTile; ++x) {
      const int16_t c = row[x];
      const int16_t right = static_cast<int16_t>(row[x + 1] - c);
      const int16_t down = static_cast<int16_t>(below[x] - c);
      const int16_t down_right = static_cast<int16_t>(below[x + 1] - c);
      const int16_t up_right = static_cast<int16_t>(above[x + 1] - c);
      sum[0] += right * right;
      sum[1] += down * down;
      sum[2] += down_right * down_right;
      sum[3] += up_right * up_right;
    }
    for (int k = 0; k < 4; ++k) total[k] += sum[k];
  }
  for (int k = 0; k < 4; ++k) out[k] = static_cast<double>(total[k]);
}

// How much fine detail two more blurs remove: per tile, the share of the
// gradient energy that survives the first blur but not the third. A photo in
// focus loses much; a soft one has little left to lose.
// `work` is the luma image capped at kFocusWidthLimit pixels wide.
std::optional<double> measure_focus(const LumaImage& work) {
  const uint32_t w = work.width;
  const uint32_t h = work.height;
  if (w < kTile || h < kTile) return std::nullopt;
  const LumaImage b1 = box_blur3(work);
  const LumaImage b3 = box_blur3(box_blur3(b1));

  std::vector<double> values;
  // Rows start at 1 so the (1, -1) neighbour exists; two columns and rows
  // remain beyond every tile.
  for (uint32_t y0 = 1; y0 + 65 < h; y0 += kTile) {
    for (uint32_t x0 = 0; x0 + 65 < w; x0 += kTile) {
      double first[4];
      double third[4];
      tile_gradient_energies(b1, x0, y0, first);
      tile_gradient_energies(b3, x0, y0, third);
      double largest_rms = 0.0;
      double value = 1.0;
      for (int k = 0; k < 4; ++k) {
        const double d1 = first[k];
        const double d3 = third[k];
        const double rms = std::sqrt(d1 / 4096.0);
        const double ratio = d1 > 0.0 ? (d1 - d3) / d1 : 1.0;
        largest_rms = std::max(largest_rms, rms);
        if (rms >= 1.0) value = std::min(value, ratio);
      }
      if (largest_rms >= 3.0) values.push_back(value);
    }
  }
  if (values.size() < 3) return std::nullopt;
  std::sort(values.begin(), values.end(), std::greater<>());
  return values[2];
}

// Share of the whole 64 x 64 tiles whose sharpness is below 0.35 of the
// sharpest tile's: how much of the picture is soft. `scores` are the tiles'
// values in row-major order.
std::optional<float> soft_share(const std::vector<double>& scores) {
  if (scores.size() < 4) return std::nullopt;
  const double m = *std::max_element(scores.begin(), scores.end());
  if (m <= DBL_EPSILON) return 1.0f;
  const auto soft = std::count_if(scores.begin(), scores.end(), [m](double s) { return s < 0.35 * m; });
  return static_cast<float>(soft) / static_cast<float>(scores.size());
}

}  // namespace

LumaMeasurer::LumaMeasurer(uint32_t width, uint32_t height)
    : width_(width), height_(height), capped_(width, height, kFocusWidthLimit) {
  if (width >= kTile && height >= kTile) band_ = LumaImage{width, kTile, std::vector<uint8_t>(size_t{width} * kTile)};
}

void LumaMeasurer::add_rows(const uint8_t* rows, size_t stride, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* row = rows + i * stride;
    count_levels(row, width_, counts_);
    // Tiles lie at rows 0, 64, 128, ...; the rows below the last whole line
    // of tiles take no part.
    if (!band_.pixels.empty()) {
      std::copy(row, row + width_, band_.pixels.data() + size_t{band_rows_} * width_);
      if (++band_rows_ == kTile) {
        for (uint32_t x0 = 0; x0 + kTile <= width_; x0 += kTile) {
          tile_scores_.push_back(laplacian_variance(band_, x0, 0).score);
        }
        band_rows_ = 0;
      }
    }
  }
  capped_.add_rows(rows, stride, count);
}

Measurements LumaMeasurer::finish() {
  Measurements m;
  measure_exposure(Histogram(counts_, width_ * height_), m);
  m.focus = measure_focus(capped_.take());
  if (width_ >= kTile && height_ >= kTile) m.soft_share = soft_share(tile_scores_);
  return m;
}

Measurements measure_luma(const LumaImage& luma) {
  LumaMeasurer measurer(luma.width, luma.height);
  measurer.add_rows(luma.pixels.data(), luma.width, luma.height);
  return measurer.finish();
}

Measurements measure_photo(const Rgb8Image& image) { return measure_luma(badshot::luma8(image)); }

bool faces_worth_detecting(const Measurements& m) {
  const bool too_dark = m.underexposed && *m.underexposed > 0.9f;
  const bool too_bright = m.overexposed && *m.overexposed > 0.9f;
  return !too_dark && !too_bright;
}

std::optional<double> face_sharpness(const LumaImage& luma, float x, float y, float w, float h) {
  const uint32_t x0 = saturating_cast<uint32_t>(std::max(x, 0.0f));
  const uint32_t y0 = saturating_cast<uint32_t>(std::max(y, 0.0f));
  const uint32_t room_x = luma.width > x0 ? luma.width - x0 : 0;
  const uint32_t room_y = luma.height > y0 ? luma.height - y0 : 0;
  const uint32_t cw = std::min(saturating_cast<uint32_t>(w), room_x);
  const uint32_t ch = std::min(saturating_cast<uint32_t>(h), room_y);
  if (cw < kTile || ch < kTile) return std::nullopt;
  return blur_measure(crop_luma(luma, x0, y0, cw, ch));
}

LumaImage crop_luma(const LumaImage& image, uint32_t x0, uint32_t y0, uint32_t w, uint32_t h) {
  LumaImage crop{w, h, std::vector<uint8_t>(size_t{w} * h)};
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* from = image.pixels.data() + size_t{y0 + y} * image.width + x0;
    std::copy(from, from + w, crop.pixels.data() + size_t{y} * w);
  }
  return crop;
}

}  // namespace vallix

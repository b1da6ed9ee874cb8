#include "grouping/detail_loss.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "analysis/catmull_rom_resize.h"
#include "analysis/resample.h"

namespace vallix {
namespace {

uint32_t round_side(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 4294967295.0) return 4294967295u;
  return static_cast<uint32_t>(std::round(v));
}

}  // namespace

std::optional<double> detail_loss(const LumaImage& image, double x) {
  const uint32_t w = image.width;
  const uint32_t h = image.height;
  const uint32_t nw = round_side(x * w);
  const uint32_t nh = round_side(x * h);
  if (!(nh < h && nw < w && nw >= 16 && nh >= 16)) return std::nullopt;
  const LumaImage small = resample::resize_luma(image, nw, nh);
  const LumaImage back = resize_catmull_rom(small, w, h);
  const size_t pixels = size_t{w} * h;
  const size_t common = std::min(image.pixels.size(), back.pixels.size());
  // The pixel sum and the squared differences are sums of whole numbers far
  // below 2^53: added as integers they give exactly the double sums, faster.
  uint64_t sum = 0;
  for (size_t i = 0; i < pixels; ++i) sum += image.pixels[i];
  const double mean = static_cast<double>(sum) / static_cast<double>(pixels);
  uint64_t squared_error = 0;
  for (size_t i = 0; i < common; ++i) {
    const int32_t d = int32_t{image.pixels[i]} - int32_t{back.pixels[i]};
    squared_error += static_cast<uint32_t>(d * d);
  }
  const double err = static_cast<double>(squared_error);
  // The squared deviations, worked out once for each of the 256 values;
  // they are still added pixel by pixel, in order, as rounding demands.
  std::array<double, 256> deviation{};
  for (uint32_t v = 0; v < 256; ++v) deviation[v] = (v - mean) * (v - mean);
  double spread = 0.0;
  for (size_t i = 0; i < common; ++i) spread += deviation[image.pixels[i]];
  if (!(spread > 0.0)) return std::nullopt;
  return err / spread;
}

double enlargement_ratio(uint32_t kept_w, uint32_t kept_h, uint32_t runner_w, uint32_t runner_h) {
  return std::sqrt((static_cast<double>(runner_w) * runner_h) / (static_cast<double>(kept_w) * kept_h));
}

bool enlargement_ratio_tested(double x) { return x >= 0.3 && x < 0.97; }

PixelVerdict enlargement_verdict(const LumaImage& kept, const LumaImage& runner_up) {
  const double x = enlargement_ratio(kept.width, kept.height, runner_up.width, runner_up.height);
  if (!enlargement_ratio_tested(x)) return PixelVerdict::none;
  const auto lk = detail_loss(kept, x);
  if (!lk) return PixelVerdict::none;
  const auto lr = detail_loss(runner_up, x);
  if (!lr || !(*lr > 0.0)) return PixelVerdict::none;
  const double s = std::clamp((x - 0.5) / 0.3, 0.0, 1.0);
  const double limit = 0.22 + (0.55 - 0.22) * s;
  return *lk / *lr < limit ? PixelVerdict::yes : PixelVerdict::no;
}

}  // namespace vallix

#include "grouping/detail_loss.h"

#include <algorithm>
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
  double sum = 0.0;
  for (size_t i = 0; i < pixels; ++i) sum += image.pixels[i];
  const double mean = sum / static_cast<double>(pixels);
  const size_t common = std::min(image.pixels.size(), back.pixels.size());
  double err = 0.0;
  double spread = 0.0;
  for (size_t i = 0; i < common; ++i) {
    const double o = image.pixels[i];
    const double d = o - back.pixels[i];
    err += d * d;
    spread += (o - mean) * (o - mean);
  }
  if (!(spread > 0.0)) return std::nullopt;
  return err / spread;
}

PixelVerdict enlargement_verdict(const LumaImage& kept, const LumaImage& runner_up) {
  const double x = std::sqrt((static_cast<double>(runner_up.width) * runner_up.height) /
                             (static_cast<double>(kept.width) * kept.height));
  if (!(x >= 0.3) || x >= 0.97) return PixelVerdict::none;
  const auto lk = detail_loss(kept, x);
  if (!lk) return PixelVerdict::none;
  const auto lr = detail_loss(runner_up, x);
  if (!lr || !(*lr > 0.0)) return PixelVerdict::none;
  const double s = std::clamp((x - 0.5) / 0.3, 0.0, 1.0);
  const double limit = 0.22 + (0.55 - 0.22) * s;
  return *lk / *lr < limit ? PixelVerdict::yes : PixelVerdict::no;
}

}  // namespace vallix

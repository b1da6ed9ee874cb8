#include "grouping/bad_shots.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "core/memory_reuse.h"
#include "core/parallel_each.h"

namespace vallix {
namespace {

struct Spread {
  double p5 = 0;
  double median = 0;
};

template <class Get>
Spread spread_of(const std::vector<Record>& records, Get get) {
  std::vector<double> values;
  values.reserve(records.size());
  for (const Record& r : records)
    if (const std::optional<double> v = get(r.photo); v && std::isfinite(*v)) values.push_back(*v);
  return {percentile(values, 0.05), percentile(values, 0.5)};
}

// (median - value) / median within 0..1 as f32; 0 when the median is not positive.
float relative_shortfall(double median, double value) {
  if (!(median > 0)) return 0.0f;
  return static_cast<float>(std::clamp((median - value) / median, 0.0, 1.0));
}

std::optional<float> blur_finding(const Photo& photo, const Spread& blur, const Spread& face) {
  const Measurements& m = photo.measurements;
  if (m.graphic) return std::nullopt;
  if (m.focus) {
    if (!(*m.focus < 0.22)) return std::nullopt;
    // 1 - focus / 0.22 in f64, the rest in f32.
    const float softness = static_cast<float>(*m.focus / -0.22 + 1.0);
    return std::fmin(softness * 0.5f + 0.5f, 1.0f);
  }
  if (!photo.blur) return std::nullopt;
  if (blur.p5 <= 0 || !(*photo.blur < blur.p5)) return std::nullopt;
  const float base = relative_shortfall(blur.median, *photo.blur);
  if (m.face_sharpness) {
    if (!(face.p5 > 0 && *m.face_sharpness < face.p5)) return std::nullopt;
    const float face_score = relative_shortfall(face.median, *m.face_sharpness);
    // The larger of the two, ignoring a side that is not a number.
    const float larger = std::isnan(face_score) ? base : std::isnan(base) ? face_score : std::max(base, face_score);
    return std::fmin(larger, 1.0f);
  }
  if (m.soft_share) {
    if (!(*m.soft_share >= 0.7f)) return std::nullopt;
    return std::clamp(base * *m.soft_share, 0.0f, 1.0f);
  }
  return base;
}

}  // namespace

double percentile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  const size_t at = static_cast<size_t>(std::floor(q * static_cast<double>(values.size() - 1)));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

std::vector<Photo> judge_bad_shots(const std::vector<Record>& records) {
  const Spread blur = spread_of(records, [](const Photo& p) { return p.blur; });
  const Spread face = spread_of(records, [](const Photo& p) { return p.measurements.face_sharpness; });
  // A list of a whole library is tens of megabytes of fresh memory, filled
  // once per regroup; the copies' strings are many small blocks, made on the
  // worker pool.
  std::vector<Photo> photos;
  photos.reserve(records.size());
  advise_huge_pages(photos.data(), records.size() * sizeof(Photo));
  photos.resize(records.size());
  parallel_ranges(records.size(), 256, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      Photo& p = photos[i] = records[i].photo;
      if (p.video) continue;
      const Measurements& m = p.measurements;
      p.bad_shot = BadShot{blur_finding(p, blur, face), m.closed_eyes, m.underexposed, m.overexposed, m.faces,
                           m.faces_closed};
    }
  });
  return photos;
}

}  // namespace vallix

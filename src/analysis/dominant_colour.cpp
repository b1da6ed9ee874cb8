// Dominant colour. See dominant_colour.h.
#include "analysis/dominant_colour.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vallix {

const std::array<float, 256>& srgb_to_linear_table() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int c = 0; c < 256; ++c) {
      const float x = static_cast<float>(c) / 255.0f;
      // Levels 0 to 10 take the linear piece (10 / 255 is about 0.0392), 11 and up the power
      // curve.
      t[c] = x <= 0.04045f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f);
    }
    return t;
  }();
  return table;
}

}  // namespace vallix

namespace vallix::colour {
namespace {

constexpr int kBins = ColourSampler::kHueBins;

// The linear piece avoids the cube root's steep slope near 0. Its constant is 16 / 116, so black
// (t = 0) gets lightness 0 in `vote`.
float lab_f(float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 0.13793103f; }

template <class Votes>
void vote(const uint8_t* pixel, const std::array<float, 256>& linear, Votes& votes) {
  const float r = linear[pixel[0]];
  const float g = linear[pixel[1]];
  const float b = linear[pixel[2]];
  const float x = (b * 0.180438f + (g * 0.357576f + r * 0.412456f)) / 0.95047f;
  const float z = (b * 0.950304f + (g * 0.119192f + r * 0.019334f)) / 1.08883f;
  const float y = (r * 0.212673f + g * 0.715152f) + b * 0.072175f;
  const float fy = lab_f(y);
  const float lightness = 116.0f * fy - 16.0f;
  // Near-black and near-white samples carry no reliable hue.
  if (lightness < 12.0f || lightness > 98.5f) return;
  const float a = (lab_f(x) - fy) * 500.0f;
  const float bb = (fy - lab_f(z)) * 200.0f;
  // Counted before the chroma test, so grey samples enlarge the divisor of the coverage in
  // `result` without voting for a hue.
  ++votes.medium;
  const float chroma = std::hypot(a, bb);
  if (chroma < 8.0f) return;
  float hue = std::fmod(std::atan2(bb, a) * 57.29578f, 360.0f);
  if (hue < 0.0f) hue += 360.0f;
  // A tiny negative hue plus 360 can round to exactly 360, which would give bin 36; the limit
  // keeps it in bin 35.
  const int bin = std::min(static_cast<int>(hue / 10.0f), kBins - 1);
  votes.chroma[bin] += chroma;
  votes.count[bin] += 1;
  votes.total_chroma += chroma;
}

// The remainder of a negative number is negative in C++, hence the second step: -2 becomes 34.
int wrap(int i) { return ((i % kBins) + kBins) % kBins; }

}  // namespace

std::optional<Colour> dominant_colour(const Rgb8Image& image) {
  ColourSampler sampler(image.width, image.height);
  sampler.add_rows(image.pixels.data(), size_t{image.width} * 3, image.height);
  return sampler.result();
}

// The step is rounded down, so 12,000,000 pixels give step 1200 and 10,000 samples, while 19,999
// pixels give step 1 and are all sampled.
ColourSampler::ColourSampler(uint32_t width, uint32_t height)
    : width_(width), pixels_(uint64_t{width} * height), step_(std::max<uint64_t>(pixels_ / 10000, 1)) {}

void ColourSampler::add_rows(const uint8_t* rows, size_t stride, uint32_t count) {
  const std::array<float, 256>& linear = srgb_to_linear_table();
  const uint64_t end = std::min(pixels_, (row_ + count) * width_);
  // `next_` carries over between calls, so the way the rows are split into batches changes neither
  // the samples nor their order. With a zero width `end` is 0 and the divisions are never reached.
  for (; next_ < end; next_ += step_) {
    const uint64_t y = next_ / width_ - row_;
    const uint64_t x = next_ % width_;
    vote(rows + y * stride + x * 3, linear, votes_);
  }
  row_ += count;
}

std::optional<Colour> ColourSampler::result() const {
  if (pixels_ == 0) return std::nullopt;
  const Votes& votes = votes_;
  // Also keeps both divisors below above zero. An image under 64 pixels can never have a result.
  if (votes.medium < 64 || !(votes.total_chroma > 0.0f)) return std::nullopt;
  const auto& c = votes.chroma;
  // Weights 0.25, 0.5, 1, 0.5, 0.25 around the circle, so a hue split across neighbouring bins can
  // still win over a lone spike.
  auto smoothed = [&c](int i) {
    return c[wrap(i + 2)] * 0.25f + (c[wrap(i + 1)] * 0.5f + ((c[wrap(i - 1)] * 0.5f + c[wrap(i - 2)] * 0.25f) + c[i]));
  };
  int peak = 0;
  for (int i = 0; i < kBins; ++i) {
    if (!(smoothed(peak) > smoothed(i))) peak = i;  // the last of equal maxima wins
  }
  float window_chroma = 0.0f;
  uint32_t window_count = 0;
  // The bounds may run past either end, as with peak 1, which starts at -3; `wrap` maps that to
  // bin 33.
  for (int i = peak - 4; i <= peak + 4; ++i) {
    window_chroma += c[wrap(i)];
    window_count += votes.count[wrap(i)];
  }
  const float chroma_share = window_chroma / votes.total_chroma;
  const float coverage = static_cast<float>(window_count) / static_cast<float>(votes.medium);
  if (chroma_share < 0.55f || coverage < 0.2f) return std::nullopt;

  const float before = c[wrap(peak - 1)];
  const float after = c[wrap(peak + 1)];
  const float mass = std::max((before + c[peak]) + after, 1.1920929e-7f);
  // Shifts the peak bin's centre towards the heavier neighbour: peak 3 with chroma 10, 70, 20
  // gives 35 + (200 - 100) / 100 = 36 degrees.
  float hue = (10.0f * after - 10.0f * before) / mass + (static_cast<float>(peak) + 0.5f) * 10.0f;
  hue = std::fmod(hue, 360.0f);
  // A peak in bin 0 leaning towards bin 35 comes out negative, for example -2, and becomes 358.
  if (hue < 0.0f) hue += 360.0f;
  return Colour{hue, coverage};
}

}  // namespace vallix::colour

// Dominant colour: the photo's dominant hue and how much of it carries that
// hue, or nothing when no single hue dominates. The page sorts photos into
// colour buckets by the hue and picks bucket covers by the coverage.
//
// At most 20,000 evenly spaced pixels are converted to CIE L*a*b* (sRGB
// primaries, D65 white); those of medium lightness vote with their chroma
// into 36 hue bins of 10 degrees. The nine bins around the smoothed peak must
// hold most of the chroma and at least a fifth of the medium-lightness
// samples, and the hue is refined inside the peak. All arithmetic is f32 in
// the written order, so the hue of a photo never moves between runs.
#pragma once

#include <array>
#include <optional>

#include "core/image.h"
#include "core/photo.h"

namespace vallix::colour {

std::optional<Colour> dominant_colour(const Rgb8Image& image);

// The same judgement over an image whose rows arrive top to bottom: the
// sampled pixels vote as their rows pass, in the order the whole-image form
// takes them.
class ColourSampler {
 public:
  static constexpr int kHueBins = 36;  // of 10 degrees

  ColourSampler(uint32_t width, uint32_t height);
  // The next `count` rows of 8-bit RGB, each `stride` bytes after the previous.
  void add_rows(const uint8_t* rows, size_t stride, uint32_t count);
  std::optional<Colour> result() const;

 private:
  struct Votes {
    std::array<float, kHueBins> chroma{};
    std::array<uint32_t, kHueBins> count{};
    float total_chroma = 0.0f;
    uint32_t medium = 0;  // samples of medium lightness, voting or not
  };
  uint64_t width_;
  uint64_t pixels_;
  uint64_t step_;
  uint64_t next_ = 0;  // index of the next sampled pixel
  uint64_t row_ = 0;   // rows seen so far
  Votes votes_;
};

}  // namespace vallix::colour

namespace vallix {

// The sRGB transfer function (IEC 61966-2-1) for every 8-bit level, in f32.
// Built on first use; concurrent first callers wait for the one build.
const std::array<float, 256>& srgb_to_linear_table();

}  // namespace vallix

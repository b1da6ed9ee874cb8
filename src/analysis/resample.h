// The image resampler: a separable triangle (tent) filter whose support widens
// with the scale factor, evaluated in single precision.
//
// Every pass that works on a smaller copy of a photo goes through here: the
// difference hashes, the blur score and measurements, the face detector and
// eye classifier, the image embedding, the subject crop, grouping's detail
// test and the preview files. Hashes and scores computed by one run are kept
// in the scan cache and compared with those of the next, so the arithmetic is
// pinned to the operation: f32 throughout, the vertical pass before the
// horizontal one, each accumulation a product followed by a sum (no fused
// multiply-add), results clamped and rounded half away from zero.
//
// All functions are pure; each call owns its weights list and intermediate
// rows, so any number of threads may resize at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/image.h"

namespace vallix::resample {

// Window and weights of output sample `index` when `source_length` samples
// become `target_length`. Fills `weights` (cleared first; zero weights kept)
// and returns the source index of weights[0]; weight k belongs to source
// sample first + k. The weights sum to 1 (up to f32 rounding).
// Requires source_length >= 1, target_length >= 1, index < target_length.
uint64_t triangle_weights(uint32_t source_length, uint32_t target_length, uint32_t index,
                          std::vector<float>& weights);

// Exact-size resizes of the 8-bit working images. A zero target side gives an
// image without samples, a source without pixels an all-black image of the
// target size, and the source's own size an identical copy.
LumaImage resize_luma(const LumaImage& image, uint32_t width, uint32_t height);
Rgb8Image resize_rgb(const Rgb8Image& image, uint32_t width, uint32_t height);

// Exact-size resize of any layout, keeping the layout. 8-bit samples are
// clamped to 0..255 and rounded, 16-bit ones to 0..65535 and rounded, float
// ones clamped to 0..1 and left unrounded. Alpha is filtered like colour,
// without premultiplication.
DecodedImage resize_triangle(const DecodedImage& image, uint32_t width, uint32_t height);

// The target size `resize_image` gives a w x h image for a square bound:
// the aspect ratio kept, each side rounded half away from zero, at least 1.
struct FitSize {
  uint32_t width;
  uint32_t height;
  bool operator==(const FitSize&) const = default;
};
FitSize fit_size(uint32_t width, uint32_t height, uint32_t bound);

// Height of a width x height image scaled to `new_width` pixels wide, aspect
// kept: round(height x new_width / width) in double precision, halves away
// from zero, at least 1. The passes that cap a photo at 1024 pixels wide use it.
uint32_t scaled_height(uint32_t width, uint32_t height, uint32_t new_width);

// `image` itself when it is at most `limit` pixels wide; otherwise its copy
// resized to `limit` wide and `scaled_height` high, made in `reduced`. The
// blur score and the focus measure cap their work this way.
const LumaImage& limit_width(const LumaImage& image, uint32_t limit, LumaImage& reduced);

// Scales the image, aspect ratio kept, so that it fits into bound x bound: a
// larger image shrinks, a smaller one grows until one side meets the bound,
// and an image of exactly bound x bound is copied.
DecodedImage resize_image(const DecodedImage& image, uint32_t bound);

// An exact-size resize of an 8-bit image with `channels` interleaved samples
// per pixel (1 to 4) whose source arrives row by row, top to bottom: a photo
// can be filtered into several smaller copies while it is decoded, each band
// of rows read once while it is in cache. The bytes equal those of
// `resize_luma` / `resize_rgb` for the same source, special cases included.
class RowResizer {
 public:
  RowResizer(uint32_t channels, uint32_t source_width, uint32_t source_height, uint32_t target_width,
             uint32_t target_height);
  RowResizer(RowResizer&&) noexcept;
  RowResizer& operator=(RowResizer&&) noexcept;
  ~RowResizer();

  // The next `count` source rows, each `stride` bytes after the previous.
  void add_rows(const uint8_t* rows, size_t stride, uint32_t count);
  // The target's samples, once every source row has been added.
  std::vector<uint8_t> take();

  uint32_t target_width() const { return target_width_; }
  uint32_t target_height() const { return target_height_; }

  struct Filter;  // the filter for one channel count, defined with the code

 private:
  std::unique_ptr<Filter> filter_;  // absent when there is nothing to filter
  std::vector<uint8_t> target_;
  uint32_t target_width_;
  uint32_t target_height_;
  size_t row_bytes_ = 0;   // of the source
  uint32_t copied_ = 0;    // source rows copied, for a target of the source's size
  bool copy_ = false;
};

// `limit_width` of a luma image whose rows arrive top to bottom: a wider
// image is resized to `limit` wide as its rows pass, one no wider is kept
// whole, being its own capped copy.
class WidthLimitedRows {
 public:
  WidthLimitedRows(uint32_t width, uint32_t height, uint32_t limit);
  // The next `count` rows, each `stride` bytes after the previous.
  void add_rows(const uint8_t* rows, size_t stride, uint32_t count);
  // The capped image, once every row has been added.
  LumaImage take();

 private:
  std::optional<RowResizer> resized_;
  LumaImage whole_;  // filled row by row, never cleared first
};

}  // namespace vallix::resample

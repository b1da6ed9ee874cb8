/*
 * Runs bands of upright rows through a set of row resizers and running tallies, then turns what
 * they gathered into one AnalysisResult. The constructor sizes these consumers from the photo's
 * full width and height, add_rows cuts its input into bands, and finish takes the pixels out of
 * the resizers, so it is called once, after the last row. Two different luma copies travel side by
 * side: one feeds the blur score, the other the measurements and the face step.
 */
#include "scan/analysis_pass.h"

#include <algorithm>

#include "analysis/blur_score.h"
#include "analysis/difference_hash.h"
#include "analysis/face_detector.h"
#include "analysis/luma.h"
#include "scan/analyse_file.h"
#include "decoding/encode_jpeg.h"

namespace vallix {
namespace {

// Rows handed on at a time: a band of a 12-megapixel photo (about 200 KB of
// RGB and its two luma copies) stays in the processor's cache while every
// analysis takes it.
constexpr uint32_t kBandRows = 16;

resample::RowResizer fitted(uint32_t width, uint32_t height, uint32_t bound) {
  const resample::FitSize size = resample::fit_size(width, height, bound);
  return resample::RowResizer(3, width, height, size.width, size.height);
}

Rgb8Image take_rgb(resample::RowResizer& resizer) {
  return Rgb8Image{resizer.target_width(), resizer.target_height(), resizer.take()};
}

// Takes the pixels out of the resizer, so each resizer can be encoded once. A failed encode
// becomes an empty optional.
std::optional<std::vector<uint8_t>> encode_preview(resample::RowResizer& resizer) {
  auto bytes = encode_jpeg(take_rgb(resizer), kPreviewJpegQuality);
  if (!bytes) return std::nullopt;
  return std::move(*bytes);
}

}  // namespace

AnalysisPass::AnalysisPass(uint32_t width, uint32_t height, const Options& options)
    : width_(width),
      height_(height),
      options_(options),
      nine_(3, width, height, kHashSide, kHashSide),
      four_(3, width, height, kHashColourSide, kHashColourSide),
      square_(3, width, height, kTurnSide, kTurnSide),
      blur_capped_(width, height, kBlurWidthLimit),
      colour_(width, height),
      measurer_(width, height),
      luma_band_(size_t{width} * kBandRows),
      measure_band_(size_t{width} * kBandRows) {
  if (options.thumb) thumb_.emplace(fitted(width, height, kThumbBound));
  if (options.grid) grid_.emplace(fitted(width, height, kGridBound));
  // An engaged `letterbox_` is the flag for the whole face step: add_band and finish test it
  // alone. finish dereferences `options_.models` on its strength, and only the pointer is kept, so
  // the models must outlive the pass.
  if (options.models && options.models->detector && width > 0 && height > 0) {
    const FaceLetterbox box = face_letterbox(width, height);
    letterbox_.emplace(3, width, height, box.width, box.height);
    // Filled by appending rows: no clearing of a buffer about to be written.
    face_luma_ = LumaImage{width, height, {}};
    face_luma_.pixels.reserve(size_t{width} * height);
  }
}

void AnalysisPass::add_rows(const uint8_t* rgb, size_t rgb_stride, const uint8_t* luma, size_t luma_stride,
                            uint32_t count) {
  // The band buffers hold exactly kBandRows rows, so no band may be longer. A call with 40 rows
  // gives bands of 16, 16 and 8; the short one is not held back for the next call.
  for (uint32_t done = 0; done < count; done += kBandRows) {
    const uint32_t n = std::min(kBandRows, count - done);
    add_band(rgb + done * rgb_stride, rgb_stride, luma ? luma + done * luma_stride : nullptr, luma_stride, n);
  }
}

void AnalysisPass::add_band(const uint8_t* rgb, size_t rgb_stride, const uint8_t* luma, size_t luma_stride,
                            uint32_t count) {
  // The computed rows lie packed in `luma_band_`, so the stride must change together with the
  // pointer.
  if (!luma) {
    for (uint32_t i = 0; i < count; ++i) rgb8_luma_row(rgb + i * rgb_stride, luma_band_.data() + i * width_, width_);
    luma = luma_band_.data();
    luma_stride = width_;
  }
  // Made from the RGB rows even when the caller brought its own luma, because the measurer and the
  // face step take this other conversion.
  for (uint32_t i = 0; i < count; ++i) {
    badshot::luma8_row(rgb + i * rgb_stride, measure_band_.data() + i * width_, width_);
  }

  nine_.add_rows(rgb, rgb_stride, count);
  four_.add_rows(rgb, rgb_stride, count);
  square_.add_rows(rgb, rgb_stride, count);
  if (thumb_) thumb_->add_rows(rgb, rgb_stride, count);
  if (grid_) grid_->add_rows(rgb, rgb_stride, count);
  if (letterbox_) letterbox_->add_rows(rgb, rgb_stride, count);
  colour_.add_rows(rgb, rgb_stride, count);

  blur_capped_.add_rows(luma, luma_stride, count);

  measurer_.add_rows(measure_band_.data(), width_, count);
  if (letterbox_) {
    // Rows are appended in order of arrival, so bands must come from top to bottom.
    face_luma_.pixels.insert(face_luma_.pixels.end(), measure_band_.data(), measure_band_.data() + size_t{width_} * count);
  }
}

void AnalysisPass::finish(AnalysisResult& result) {
  result.blur = blur_measure(blur_capped_.take());
  result.phash = difference_hash_of(take_rgb(nine_), take_rgb(four_));
  result.turned = turned_hashes_of(take_rgb(square_));
  result.colour = colour_.result();
  result.measurements = measurer_.finish();
  if (letterbox_) {
    // Must follow the assignment of `measurer_.finish()`, which replaces the whole of
    // `result.measurements` and would wipe out the face figures.
    add_face_measurements(take_rgb(*letterbox_), width_, height_, face_luma_, *options_.models, result.measurements);
  }
  if (grid_) result.grid_jpeg = encode_preview(*grid_);
  if (thumb_) result.thumb_jpeg = encode_preview(*thumb_);
}

}  // namespace vallix

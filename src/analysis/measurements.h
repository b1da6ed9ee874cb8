// Photo measurements that need no model: exposure and the graphic verdict from
// the luma histogram, the focus figure and the share of soft tiles from the
// texture. Grouping turns them into bad-shot verdicts.
//
// The face parts of `Measurements` (faces, face_sharpness, faces_closed,
// closed_eyes) come from the face and eye models and are added by the face
// step on top of `measure_luma`: it looks for faces only when
// `faces_worth_detecting` says so, and measures the largest face with
// `face_sharpness`.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "analysis/resample.h"
#include "core/image.h"
#include "core/photo.h"

namespace vallix {

// Every model-free part from the photo's full-size luma image
// (`badshot::luma8`); the face parts stay absent. Never fails.
Measurements measure_luma(const LumaImage& luma);

// `measure_luma` of a luma image whose rows arrive top to bottom: the
// histogram counts, the 64 x 64 tiles of the soft share are measured as soon
// as their rows are in, and the copy capped at 1024 pixels wide for the focus
// figure is made from the passing rows.
class LumaMeasurer {
 public:
  using LevelCounts = std::array<std::array<uint32_t, 256>, 8>;  // partial tables of the histogram

  LumaMeasurer(uint32_t width, uint32_t height);
  // The next `count` rows, each `stride` bytes after the previous.
  void add_rows(const uint8_t* rows, size_t stride, uint32_t count);
  Measurements finish();

 private:
  uint32_t width_;
  uint32_t height_;
  LevelCounts counts_{};
  std::vector<double> tile_scores_;
  LumaImage band_;  // the rows of the current line of tiles
  uint32_t band_rows_ = 0;
  resample::WidthLimitedRows capped_;  // for the focus figure
};

// `measure_luma` of the photo's luma image: the measurements of a photo when
// no face models are installed.
Measurements measure_photo(const Rgb8Image& image);

// False when the photo is too dark or too bright for faces to be found
// (underexposed or overexposed above 0.9); faces are then not looked for.
bool faces_worth_detecting(const Measurements& measurements);

// Blur score of a face box (pixels, fractional, possibly outside the image)
// in the full-size luma image: the box is clipped to the image and measured
// with `blur_measure`; none when the clipped box is under 64 x 64.
std::optional<double> face_sharpness(const LumaImage& luma, float x, float y, float w, float h);

// The w x h pixels of `image` whose top-left pixel is (x0, y0); the region
// must lie inside the image.
LumaImage crop_luma(const LumaImage& image, uint32_t x0, uint32_t y0, uint32_t w, uint32_t h);

}  // namespace vallix

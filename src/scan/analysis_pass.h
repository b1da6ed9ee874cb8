// One walk over a photo's upright rows that feeds every analysis of the scan.
//
// Each analysis works on a smaller copy of the photo or on a running tally:
// the 9 x 9, 4 x 4 and 128 x 128 copies of the hashes, the copies capped at
// 1024 pixels wide of the blur score and the focus figure, the face
// detector's letterbox copy, the thumbnail, the luma histogram, the 64 x 64
// tiles of the soft share and the sampled pixels of the dominant colour.
// Made one after another, each would read the whole photo from memory again;
// here every band of a few rows is read once, while it is in cache, and
// handed to all of them. A JPEG can even be fed straight from its decoder, so
// that the full-size picture is never held at all. The results are those of
// the whole-image functions: the resampler and the tallies give the same
// bytes however the rows are cut into bands.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/dominant_colour.h"
#include "analysis/face_measurements.h"
#include "analysis/measurements.h"
#include "analysis/resample.h"
#include "scan/analysis_result.h"

namespace vallix {

class AnalysisPass {
 public:
  struct Options {
    const FaceModels* models = nullptr;  // the face step runs when it has a detector
    // Previews the pass shrinks from the rows of an 8-bit RGB photo larger
    // than their bound; the caller makes any other preview from the image.
    bool thumb = false;
    bool grid = false;
  };

  AnalysisPass(uint32_t width, uint32_t height, const Options& options);

  // The next `count` upright rows as 8-bit RGB, each `rgb_stride` bytes after
  // the previous. `luma` holds the same rows of the photo's 8-bit luma copy
  // (`to_luma8` of the decoded picture), or is null when that is the luma of
  // the RGB rows themselves (an 8-bit RGB photo).
  void add_rows(const uint8_t* rgb, size_t rgb_stride, const uint8_t* luma, size_t luma_stride, uint32_t count);

  // Hashes, blur score, colour, measurements and the previews the pass made,
  // once every row has been added.
  void finish(AnalysisResult& result);

 private:
  void add_band(const uint8_t* rgb, size_t rgb_stride, const uint8_t* luma, size_t luma_stride, uint32_t count);

  uint32_t width_;
  uint32_t height_;
  Options options_;
  resample::RowResizer nine_;
  resample::RowResizer four_;
  resample::RowResizer square_;
  std::optional<resample::RowResizer> thumb_;
  std::optional<resample::RowResizer> grid_;
  std::optional<resample::RowResizer> letterbox_;  // face detector input
  resample::WidthLimitedRows blur_capped_;
  colour::ColourSampler colour_;
  LumaMeasurer measurer_;
  LumaImage face_luma_;   // the whole `badshot::luma8`, kept for the face step
  std::vector<uint8_t> luma_band_;
  std::vector<uint8_t> measure_band_;
};

}  // namespace vallix

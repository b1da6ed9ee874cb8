// The containment test: how well image b is found inside image a, as a crop,
// a re-framing or a quarter turn of it.
//
// The content pass confirms a pair of look-alike photos with it, so that two
// merely similar scenes are told from a photo and its crop. It compares edge
// structure, not colour: both images become small grey working images of
// gradient magnitudes, and b's, taken at four orientations and six sizes, is
// slid over every position of a's and scored by zero-normalised
// cross-correlation. Every sum runs in single precision, row by row from the
// top-left pixel, so a score does not depend on the machine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "core/image.h"

namespace vallix::contained {

// Width of the working image that is searched in.
inline constexpr uint32_t kSearchWidth = 64;

// Single-precision gradient magnitudes of the blurred grey image, row by row;
// the first and last row and column hold 0.
struct WorkingImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<float> values;  // width * height
};

// Widths of b's templates, from the scale factors 1.0, 0.9, 0.8, 0.7, 0.6,
// 0.5 (single precision) of the search width, rounded half away from zero,
// at least 8: 64, 58, 51, 45, 38, 32.
std::array<uint32_t, 6> template_widths();

// The height of the working image of a w0 x h0 picture at `width`:
// round(width x h0 / w0) in single precision (product first), halves away
// from zero, NaN or negative as 0, at least 8. Requires w0 > 0.
uint32_t working_height(uint32_t w0, uint32_t h0, uint32_t width);

// The picture resized to width x working_height with the triangle filter (all
// channels), made 8-bit grey (Rec. 709 luma), blurred with a 3-tap Gaussian
// (sigma 0.8, edges repeated, rounded back to 8 bits), then the central
// difference gradient magnitude of every inner pixel. None when the picture
// has no pixels.
std::optional<WorkingImage> working_image(const DecodedImage& image, uint32_t width);

// The score of b found in a, 0 to 1 (up to rounding): the best zero-normalised
// cross-correlation of b's working image, turned by 0, 90, 180 and 270
// degrees clockwise and scaled to widths 64, 58, 51, 45, 38 and 32, over every
// placement inside a's 64-pixel-wide working image. Flat templates and flat
// windows score 0, and nothing below 0 counts. 0 when a has no pixels.
float is_contained(const DecodedImage& a, const DecodedImage& b);

// The best score of one template over every placement in `a` (exposed for the
// tests and the benchmark). 0 when it does not fit or is flat.
float best_placement_score(const WorkingImage& a, const WorkingImage& t);

// One of b's templates ready to be slid: its values less their mean, and
// their sum of squares (greater than 0: flat templates are never made).
struct Template {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<float> centred;
  float vt = 0.0f;
  // Of the centred values, in double precision, for bounding scores:
  // Euclidean length, sum and sum of magnitudes.
  double norm = 0.0;
  double sum = 0.0;
  double magnitude = 0.0;
  // For the coarse bound: the centred values cut into kBlockSide x kBlockSide
  // blocks from the top-left corner, the last column and row of blocks
  // filled up with zeros. Per block, row by row: a single-precision value
  // near the mean of its values, the length of their differences from that
  // value (rounded up), and how far that value may lie from the true mean
  // (rounded up); and the Euclidean length of the first two lists together.
  uint32_t blocks_wide = 0;
  uint32_t blocks_high = 0;
  std::vector<float> block_means{};
  std::vector<float> block_spreads{};
  double block_norm = 0.0;
  double block_mean_error = 0.0;  // Euclidean length of the per-block errors
};

// Side of the blocks of the coarse bound (containment_bound.h).
inline constexpr uint32_t kBlockSide = 4;

// Fills in the block summary of a template whose other fields are set.
void summarise_blocks(Template& t);

// Of a searched working image, for the coarse bound: at every position, the
// sum of the kBlockSide x kBlockSide values whose top-left corner it is
// (zeros past the edges), and the length of their differences from their
// mean, rounded up. Rows of `stride` floats, so that the lanes past the
// last placement of a row read inside.
struct BlockImages {
  uint32_t stride = 0;
  std::vector<float> sums;
  std::vector<float> spreads;
};

// The block images of a width x height working image.
BlockImages block_images(const float* values, uint32_t width, uint32_t height);
// The row length of the block images of a working image `width` wide.
inline size_t block_images_stride(uint32_t width) { return size_t{width} + 8; }

// Number of templates of a picture: four orientations times six sizes.
inline constexpr size_t kTemplateCount = 24;

// A picture made ready for many tests, so that a photo compared with fifty
// others is resized, blurred and differentiated once, not fifty times: its
// working image to be searched in, and its templates, by orientation then
// size, those that are flat or taller than any picture they will be slid over
// left out. Scores from it are those of `is_contained`, bit for bit.
struct PreparedPicture {
  // The working image to be searched in, its values followed by room for the
  // last placements' lanes to read; empty when the picture has no pixels.
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<float> padded;
  BlockImages blocks;
  std::array<std::optional<Template>, kTemplateCount> templates;

  size_t bytes() const;
};

// The picture prepared for tests against pictures whose working images are
// at most `tallest` rows high (taller templates fit in none of them).
PreparedPicture prepare(const DecodedImage& image, uint32_t tallest);

// Bytes that `prepare` will hold for a w x h picture (the same arithmetic,
// before any pixel is touched), so that a caller can plan its memory.
size_t prepared_bytes(uint32_t w, uint32_t h, uint32_t tallest);

// The score of b found in a, as `is_contained` gives it for the two pictures.
// With `enough` given, only whether the score reaches it is kept: the search
// stops as soon as the best score reaches it, and placements that provably
// score below it are not scored (see containment_bound.h), so the result is
// at least `enough` exactly when the score is.
float contained_score(const PreparedPicture& a, const PreparedPicture& b,
                      float enough = std::numeric_limits<float>::infinity());

// Whether either picture is found in the other with a score of at least
// `limit`: contained_score(a, b, limit) >= limit or contained_score(b, a,
// limit) >= limit. Only the answer counts, so the templates are tried in the
// order that finds most matches soonest: both ways unturned first, then each
// quarter turn both ways, rather than all 24 templates of one way before the
// other (a crop found only the second way would wait for them all).
bool found_either_way(const PreparedPicture& a, const PreparedPicture& b, float limit);

}  // namespace vallix::contained

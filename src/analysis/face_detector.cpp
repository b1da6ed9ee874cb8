// Letterboxing, running and decoding the face detector (see face_detector.h).
#include "analysis/face_detector.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/resample.h"
#include "analysis/run_session.h"
#include "analysis/saturating_cast.h"

namespace vallix {
namespace {

constexpr size_t kPlane = size_t{kFaceInputSide} * kFaceInputSide;
constexpr float kMinScore = 0.9f;
constexpr float kOverlap = 0.3f;

// The lower bound of 1 matters for very long, thin images: 6400 x 2 has scale 0.1, so its height
// of 0.2 rounds to 0 and is lifted to one row.
uint32_t rounded_side(float length) {
  return std::max<uint32_t>(1, saturating_cast<uint32_t>(std::round(length)));
}

// One stride's four outputs; null when the model lacks one or it is shorter
// than the grid (reading on would leave the tensor).
struct StrideOutputs {
  // These pointers borrow from the ModelOutputs given to stride_outputs and are valid only while
  // those outputs live.
  const std::vector<float>* cls = nullptr;
  const std::vector<float>* obj = nullptr;
  const std::vector<float>* bbox = nullptr;
  const std::vector<float>* kps = nullptr;
};

std::optional<StrideOutputs> stride_outputs(const ModelOutputs& outputs, int stride, size_t cells) {
  const std::string suffix = "_" + std::to_string(stride);
  StrideOutputs found;
  // Each entry gives a name prefix, the pointer to fill and the fewest values needed. Stride 8 has
  // 6400 cells, so "bbox_8" needs 25600 values and "kps_8" needs 64000, an x and a y for each of
  // five points.
  const std::pair<const char*, std::pair<const std::vector<float>**, size_t>> wanted[] = {
      {"cls", {&found.cls, cells}},
      {"obj", {&found.obj, cells}},
      {"bbox", {&found.bbox, 4 * cells}},
      {"kps", {&found.kps, 10 * cells}},
  };
  for (const auto& [prefix, slot] : wanted) {
    auto it = outputs.find(prefix + suffix);
    if (it == outputs.end() || it->second.size() < slot.second) return std::nullopt;
    *slot.first = &it->second;
  }
  return found;
}

float intersection_over_union(const Face& a, const Face& b) {
  // Boxes that lie apart give a negative difference, which is raised to 0. Two 10 x 10 boxes
  // shifted sideways by 5 share 50 of 150, about 0.33, and count as overlapping; shifted by 6 they
  // share 40 of 160, 0.25, and do not.
  const float overlap_w = std::max(0.0f, std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x));
  const float overlap_h = std::max(0.0f, std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y));
  const float inter = overlap_w * overlap_h;
  const float uni = std::max(0.0f, a.w * a.h) + std::max(0.0f, b.w * b.h) - inter;
  // Written as a negation so that a NaN union also ends here. Boxes without area therefore
  // suppress nothing.
  if (!(uni > 0.0f)) return 0.0f;
  return inter / uni;
}

}  // namespace

FaceLetterbox face_letterbox(uint32_t width, uint32_t height) {
  const float side = static_cast<float>(kFaceInputSide);
  FaceLetterbox box;
  // The tighter side decides. For 1280 x 960 the ratios are 0.5 and about 0.667, so the scale is
  // 0.5, the copy is 640 x 480 and the padding is 0 across and 80 down.
  box.scale = std::min(side / static_cast<float>(width), side / static_cast<float>(height));
  const float scaled_w = static_cast<float>(width) * box.scale;
  const float scaled_h = static_cast<float>(height) * box.scale;
  box.width = rounded_side(scaled_w);
  box.height = rounded_side(scaled_h);
  // The padding comes from the unrounded size. For 1000 x 333 the scaled height is 213.12, so
  // pad_y is 213.44, while the copy is 213 rows high and starts at row 213.
  box.pad_x = (side - scaled_w) * 0.5f;
  box.pad_y = (side - scaled_h) * 0.5f;
  box.column = saturating_cast<uint32_t>(std::round(std::max(box.pad_x, 0.0f)));
  box.row = saturating_cast<uint32_t>(std::round(std::max(box.pad_y, 0.0f)));
  return box;
}

std::vector<float> face_detector_input(const Rgb8Image& image) {
  const FaceLetterbox box = face_letterbox(image.width, image.height);
  return face_detector_input(resample::resize_rgb(image, box.width, box.height), box);
}

std::vector<float> face_detector_input(const Rgb8Image& resized, const FaceLetterbox& box) {
  // The zero fill is what makes the border around the image black; the loops below write only the
  // image's own pixels.
  std::vector<float> input(3 * kPlane, 0.0f);
  // Pixels that would land at column or row 640 or beyond are dropped.
  const uint32_t rows = box.row < kFaceInputSide ? std::min(resized.height, kFaceInputSide - box.row) : 0;
  const uint32_t columns = box.column < kFaceInputSide ? std::min(resized.width, kFaceInputSide - box.column) : 0;
  // The planes lie in the order blue, green, red, while the pixels are interleaved red, green,
  // blue, so the loop below crosses them over.
  float* blue = input.data();
  float* green = blue + kPlane;
  float* red = green + kPlane;
  for (uint32_t y = 0; y < rows; ++y) {
    const uint8_t* pixel = resized.pixels.data() + size_t{y} * resized.width * 3;
    const size_t at = size_t{y + box.row} * kFaceInputSide + box.column;
    for (uint32_t x = 0; x < columns; ++x, pixel += 3) {
      red[at + x] = pixel[0];
      green[at + x] = pixel[1];
      blue[at + x] = pixel[2];
    }
  }
  return input;
}

std::vector<Face> suppress_faces(std::vector<Face> faces) {
  // A NaN score would break the ordering the sort relies on.
  std::erase_if(faces, [](const Face& f) { return std::isnan(f.score); });
  // Descending order lets the loop below settle each face against better ones only. Among ties
  // from detect_faces the finer grid comes first, then the upper row, then the left column.
  std::stable_sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.score > b.score; });
  std::vector<Face> kept;
  for (const Face& face : faces) {
    // Only kept faces can suppress. If A overlaps B and B overlaps C but A and C are apart, B is
    // dropped and C stays.
    const bool overlaps = std::any_of(kept.begin(), kept.end(), [&](const Face& k) {
      return intersection_over_union(k, face) >= kOverlap;
    });
    if (!overlaps) kept.push_back(face);
  }
  return kept;
}

namespace badshot {

std::optional<std::vector<Face>> detect_faces(SessionPool& pool, const Rgb8Image& image) {
  if (image.width == 0 || image.height == 0) return std::nullopt;
  const FaceLetterbox box = face_letterbox(image.width, image.height);
  return detect_faces(pool, resample::resize_rgb(image, box.width, box.height), image.width, image.height);
}

std::optional<std::vector<Face>> detect_faces(SessionPool& pool, const Rgb8Image& resized, uint32_t width,
                                              uint32_t height) {
  if (width == 0 || height == 0) return std::nullopt;
  // The box is worked out from the original size, not from the resized copy, because its scale and
  // padding also map the detections back. The copy must have been resized to this same box.
  const FaceLetterbox box = face_letterbox(width, height);
  const std::vector<float> input = face_detector_input(resized, box);
  const auto outputs = nn::run_session(pool, input, {1, 3, kFaceInputSide, kFaceInputSide});
  if (!outputs) return std::nullopt;

  std::vector<Face> faces;
  for (int stride : {8, 16, 32}) {
    // The grids are 80, 40 and 20 cells wide, 8400 cells in all.
    const uint32_t n = kFaceInputSide / static_cast<uint32_t>(stride);
    const auto out = stride_outputs(*outputs, stride, size_t{n} * n);
    // One incomplete stride discards the faces already found, so a caller does not get a partial
    // list.
    if (!out) return std::nullopt;
    const float st = static_cast<float>(stride);
    for (uint32_t r = 0; r < n; ++r) {
      for (uint32_t c = 0; c < n; ++c) {
        const size_t i = size_t{r} * n + c;
        // Clamping both factors first keeps the root's argument within 0 ... 1. The score is their
        // geometric mean, so 0.9 needs a product of about 0.81: 1.0 with 0.7 gives 0.837 and is
        // skipped.
        const float score = std::sqrt(std::clamp((*out->cls)[i], 0.0f, 1.0f) * std::clamp((*out->obj)[i], 0.0f, 1.0f));
        // Written so that a NaN score is skipped too.
        if (!(score >= kMinScore)) continue;
        const float* bbox = out->bbox->data() + 4 * i;
        const float* kps = out->kps->data() + 10 * i;
        const float col = static_cast<float>(c);
        const float row = static_cast<float>(r);
        // The cell itself is the anchor: no half-cell offset.
        const float cx = (bbox[0] + col) * st;
        const float cy = (bbox[1] + row) * st;
        // The model gives sizes as logarithms in units of the stride, so a value of 0 means a box
        // one stride wide, a half width of 4 at stride 8.
        const float hw = std::exp(bbox[2]) * st * 0.5f;
        const float hh = std::exp(bbox[3]) * st * 0.5f;
        // This undoes the letterbox: padding off first, then the scale. With padding 0 and scale
        // 0.5, column 10 with offset 0.5 at stride 8 has its centre at 84; a half width of 4 gives
        // edges 160 and 176.
        const float x1 = (cx - hw - box.pad_x) / box.scale;
        const float y1 = (cy - hh - box.pad_y) / box.scale;
        const float x2 = (cx + hw - box.pad_x) / box.scale;
        const float y2 = (cy + hh - box.pad_y) / box.scale;
        Face face;
        face.x = x1;
        face.y = y1;
        face.w = x2 - x1;
        face.h = y2 - y1;
        for (size_t k = 0; k < 5; ++k) {
          // Landmarks are offsets from the cell, like the box centre, and take the same way back
          // to image pixels.
          face.landmarks[k].x = ((kps[2 * k] + col) * st - box.pad_x) / box.scale;
          face.landmarks[k].y = ((kps[2 * k + 1] + row) * st - box.pad_y) / box.scale;
        }
        face.score = score;
        faces.push_back(face);
      }
    }
  }
  // All three grids are thinned out together, since one face can score in neighbouring cells and
  // at more than one stride.
  return suppress_faces(std::move(faces));
}

}  // namespace badshot
}  // namespace vallix

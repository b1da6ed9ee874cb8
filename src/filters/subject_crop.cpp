// Work is bounded by the working picture, at most 1024 pixels wide: at most
// 16 tile columns. Tile scores and visited marks are flat row-major lists.
#include "filters/subject_crop.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "analysis/blur_score.h"
#include "analysis/face_detector.h"
#include "analysis/luma.h"
#include "analysis/resample.h"
#include "analysis/session_pool.h"
#include "core/json/json_writer.h"
#include "decoding/decode_image.h"
#include "decoding/orientation.h"

namespace vallix {
namespace crop {
namespace {

constexpr uint32_t kWorkingWidth = 1024;
constexpr uint32_t kTile = 64;
// Two tiles in each direction, the least that `sharpest_region` works with.
constexpr uint32_t kSmallestSide = 128;

// Fractions of the picture's width and height, not pixels. Boxes may reach outside 0 ... 1 until
// `padded` clamps them.
struct Box {
  float left, top, width, height;
};

float clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

// Unites the confident faces into one box, or returns none if there are none. The far edges are
// tracked separately, and width and height are filled in only after the loop.
std::optional<Box> face_box(const std::vector<Face>& faces, float w, float h) {
  std::optional<Box> united;
  float right = 0, bottom = 0;
  for (const Face& f : faces) {
    // Written as a negation so that a NaN score is skipped too.
    if (!(f.score >= 0.9f)) continue;
    // The box keeps its bottom edge and grows upwards by 12 % of its height.
    const float left = f.x / w, top = (f.y - 0.12f * f.h) / h;
    // A face with y = 100 and h = 100 in a picture 1000 high gets top 0.088 and height 0.112, so
    // its bottom stays at 0.2.
    const float width = f.w / w, height = (f.h + 0.12f * f.h) / h;
    if (!united) {
      united = Box{left, top, 0, 0};
      right = left + width, bottom = top + height;
    } else {
      united->left = std::min(united->left, left);
      united->top = std::min(united->top, top);
      right = std::max(right, left + width);
      bottom = std::max(bottom, top + height);
    }
  }
  if (united) united->width = right - united->left, united->height = bottom - united->top;
  return united;
}

// Scores whole tiles by the variance of their Laplacian, keeps those above the upper quartile and
// returns the bounding box of the largest connected group.
std::optional<Box> sharpest_region(const Rgb8Image& working) {
  const LumaImage luma = badshot::luma8(working);
  // This also guarantees at least four tiles, so `count - 1` cannot wrap and `sorted` is not
  // empty.
  if (luma.width < kSmallestSide || luma.height < kSmallestSide) return std::nullopt;
  // Integer division leaves a strip narrower than one tile unscored at the right and bottom: a
  // height of 700 gives 10 rows, and the last 60 lines are ignored.
  const uint32_t columns = luma.width / kTile, rows = luma.height / kTile;
  const size_t count = size_t{columns} * rows;
  std::vector<double> scores(count);
  for (uint32_t r = 0; r < rows; ++r)
    for (uint32_t c = 0; c < columns; ++c)
      scores[size_t{r} * columns + c] = laplacian_variance(luma, c * kTile, r * kTile).score;

  std::vector<double> sorted = scores;
  std::sort(sorted.begin(), sorted.end());
  // For 16 x 10 tiles this is floor(0.75 x 159) = 119, so at most 40 tiles can score above the
  // threshold.
  const size_t index = static_cast<size_t>(std::floor(0.75f * static_cast<float>(count - 1)));
  // The lower bound is the double epsilon, which keeps tiles of a flat picture with scores at or
  // near zero from counting as sharp.
  const double threshold = std::max(sorted[index], 2.220446049250313e-16);
  // If the top scores are all equal, no tile exceeds the threshold. Past this line at least one
  // does, so `best` is sure to be filled.
  if (!(threshold < sorted.back())) return std::nullopt;

  // Regions of sharp tiles joined left, right, up and down, discovered in
  // row-major order; the largest wins, the first discovered on a tie.
  std::vector<uint8_t> visited(count, 0);
  size_t best_size = 0;
  uint32_t best[4] = {0, 0, 0, 0};  // first column, first row, last column, last row
  std::vector<size_t> stack;
  for (size_t start = 0; start < count; ++start) {
    if (visited[start] || !(scores[start] > threshold)) continue;
    visited[start] = 1;
    stack.assign(1, start);
    size_t size = 0;
    // The minima start beyond the last tile and the maxima at 0, so the first tile popped sets all
    // four bounds.
    uint32_t c0 = columns, r0 = rows, c1 = 0, r1 = 0;
    while (!stack.empty()) {
      const size_t t = stack.back();
      stack.pop_back();
      ++size;
      const uint32_t c = static_cast<uint32_t>(t % columns), r = static_cast<uint32_t>(t / columns);
      c0 = std::min(c0, c), c1 = std::max(c1, c), r0 = std::min(r0, r), r1 = std::max(r1, r);
      auto visit = [&](size_t n) {
        // Tiles are marked when pushed, not when popped, so none is stacked or counted twice.
        if (!visited[n] && scores[n] > threshold) visited[n] = 1, stack.push_back(n);
      };
      // The column and row tests stop a flat index from running into a neighbouring row or off the
      // list: t - 1 in column 0 would be the last tile of the row above.
      if (c > 0) visit(t - 1);
      if (c + 1 < columns) visit(t + 1);
      if (r > 0) visit(t - columns);
      if (r + 1 < rows) visit(t + columns);
    }
    if (size > best_size) best_size = size, best[0] = c0, best[1] = r0, best[2] = c1, best[3] = r1;
  }
  const float w = static_cast<float>(luma.width), h = static_cast<float>(luma.height);
  // The last column and row are inclusive, hence the + 1. Columns 3 to 6 at a width of 1024 give
  // left 0.1875 and width 0.25.
  return Box{static_cast<float>(best[0] * kTile) / w, static_cast<float>(best[1] * kTile) / h,
             static_cast<float>((best[2] - best[0] + 1) * kTile) / w,
             static_cast<float>((best[3] - best[1] + 1) * kTile) / h};
}

// Clamped to the picture, then widened by `pad` (a fraction) on both sides.
std::pair<float, float> padded(float start, float length, float pad) {
  const float a = clamp01(start), b = clamp01(start + length);
  const float a2 = clamp01(a - pad), b2 = clamp01(b + pad);
  return {a2, b2 - a2};
}

}  // namespace

// Tries faces, then sharpness, then a fixed central box, so once the picture is decoded there is
// an answer.
Expected<SubjectBox> find_subject(const std::string& file, const std::string& resource_dir) {
  auto decoded = decode_image_by_extension(file);
  if (!decoded) return std::move(decoded).take_error();
  // Turned upright before any analysis, so the returned fractions refer to the picture as it is
  // viewed.
  DecodedImage upright = apply_orientation(std::move(decoded->image), read_exif_orientation(file));
  const SharedSessionPool faces = model_session_in(resource_dir, kFaceModelPath);
  Rgb8Image working = to_rgb8(std::move(upright));
  // Smaller pictures are not enlarged. The result is in fractions, so it needs no scaling back.
  if (working.width > kWorkingWidth)
    working = resample::resize_rgb(working, kWorkingWidth,
                                   resample::scaled_height(working.width, working.height, kWorkingWidth));
  const float w = static_cast<float>(working.width), h = static_cast<float>(working.height);

  std::optional<Box> box;
  std::string source;
  if (faces && !working.pixels.empty()) {
    // `source` is set even if no face was confident enough; the box is then still empty and the
    // next step overwrites the name.
    if (const auto found = badshot::detect_faces(*faces, working)) box = face_box(*found, w, h), source = "faces";
  }
  if (!box) box = sharpest_region(working), source = "sharpness";
  if (!box) box = Box{0.25f, 0.25f, 0.5f, 0.5f}, source = "centre";

  // The margin is 2 % of the shorter side, equal in pixels on both axes. At 1024 x 512 it is 10.24
  // pixels, which is 0.01 of the width but 0.02 of the height.
  const float pad = 0.02f * std::min(w, h);
  const auto [x, width] = padded(box->left, box->width, pad / w);
  const auto [y, height] = padded(box->top, box->height, pad / h);
  return SubjectBox{x, y, width, height, source};
}

}  // namespace crop

// Writes the box as fractions, so a reader must multiply by the size of the upright picture it
// shows.
std::string subject_box_json(const SubjectBox& box) {
  std::string out;
  JsonWriter(out)
      .begin_object()
      .key("x")
      .f32(box.x)
      .key("y")
      .f32(box.y)
      .key("w")
      .f32(box.w)
      .key("h")
      .f32(box.h)
      .key("source")
      .string(box.source)
      .end_object();
  return out;
}

}  // namespace vallix

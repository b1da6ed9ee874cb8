// Face detection with a YuNet-style model: faces with five landmarks each,
// found in a 640 x 640 letterboxed copy of the photo and mapped back to the
// photo's pixels.
//
// The model sees the photo shrunk (or enlarged) to fit 640 x 640 with its
// aspect ratio kept and centred on black, as planar BGR floats 0 ... 255. It
// scores every cell of three grids (strides 8, 16 and 32); each cell that
// scores at least 0.9 yields one face, and overlapping faces are thinned out
// keeping the highest scores.
//
// See also: session_pool.h (`face_model_session`), eye_classifier.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/session_pool.h"
#include "core/image.h"

namespace vallix {

// One detected face, in pixels of the image that was searched (fractional,
// possibly outside it). Fifteen floats: box, five landmarks, score.
struct Face {
  struct Point {
    float x = 0;
    float y = 0;
    bool operator==(const Point&) const = default;
  };
  float x = 0;  // box left
  float y = 0;  // box top
  float w = 0;  // box width
  float h = 0;  // box height
  // The two eye centres, the nose tip and the two mouth corners, in the
  // model's order.
  std::array<Point, 5> landmarks{};
  float score = 0;  // 0 ... 1

  bool operator==(const Face&) const = default;
};

// Side of the face detector's square input.
inline constexpr uint32_t kFaceInputSide = 640;

// Where a w x h image lands in the detector's input. `scale` maps image pixels
// to input pixels; the image is resized to `width` x `height` and placed with
// its top-left pixel at (`column`, `row`), the rounded padding; `pad_x` and
// `pad_y` are the unrounded padding that detections are mapped back with.
struct FaceLetterbox {
  float scale = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  float pad_x = 0;
  float pad_y = 0;
  uint32_t column = 0;
  uint32_t row = 0;
};
FaceLetterbox face_letterbox(uint32_t width, uint32_t height);

// The detector's input for an RGB image of at least 1 x 1 pixels: 3 x 640 x 640
// floats, planes blue, green, red, raw sample values, 0 outside the image.
std::vector<float> face_detector_input(const Rgb8Image& image);
// The same input from the image already resized to the letterbox's `width`
// x `height` (the resampler's copy of the w x h image).
std::vector<float> face_detector_input(const Rgb8Image& resized, const FaceLetterbox& box);

// Keeps the highest-scoring faces that overlap none kept before them with an
// intersection over union of 0.3 or more. Faces are taken by descending score
// with ties in their given order; faces whose score is not a number are
// dropped. Returns the kept faces, highest score first.
std::vector<Face> suppress_faces(std::vector<Face> faces);

namespace badshot {

// Finds the faces in `image` (at least 1 x 1 pixels) with the face detector
// pool, highest score first. None when the run fails, one of the twelve
// outputs (cls/obj/bbox/kps for strides 8, 16, 32) is missing, or one holds
// fewer values than its grid has cells; an empty list when no cell scores
// 0.9 or more.
std::optional<std::vector<Face>> detect_faces(SessionPool& pool, const Rgb8Image& image);
// The same from the image's copy resized to its letterbox size, for an image
// of `width` x `height` pixels.
std::optional<std::vector<Face>> detect_faces(SessionPool& pool, const Rgb8Image& resized, uint32_t width,
                                              uint32_t height);

}  // namespace badshot
}  // namespace vallix

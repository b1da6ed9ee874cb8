// Counting faces and judging closed eyes (see face_measurements.h).
#include "analysis/face_measurements.h"

#include <algorithm>
#include <cmath>

#include "analysis/eye_classifier.h"
#include "analysis/face_detector.h"
#include "analysis/luma.h"
#include "analysis/measurements.h"
#include "analysis/resample.h"
#include "analysis/saturating_cast.h"
#include "core/app_handle.h"

namespace vallix {
namespace {

constexpr float kMinEyeDistance = 36.0f;  // pixels between the eye centres
constexpr float kMinFrontal = 0.75f;
constexpr float kClosed = 0.97f;          // both eyes at least this closed
constexpr uint32_t kMinEyeCrop = 12;

float distance(Face::Point a, Face::Point b) {
  const float dy = b.y - a.y;
  const float dx = b.x - a.x;
  return std::sqrt(dy * dy + dx * dx);
}

// u32 remainder of a side from a start, 0 when the start lies beyond it.
uint32_t room(uint32_t side, uint32_t start) { return side > start ? side - start : 0; }

// The face with the greatest area; among equal areas the later one.
const Face& largest_face(const std::vector<Face>& faces) {
  const Face* best = &faces.front();
  float best_area = std::max(0.0f, best->w * best->h);
  for (const Face& f : faces) {
    const float area = std::max(0.0f, f.w * f.h);
    if (area >= best_area) {
      best = &f;
      best_area = area;
    }
  }
  return *best;
}

// The closed score of one eye: a square crop around its centre, clipped to
// the photo; none when the clipped crop is under 12 x 12 or the model fails.
std::optional<float> eye_score(SessionPool& eyes, const LumaImage& luma, Face::Point eye, float half, uint32_t side) {
  const uint32_t x0 = saturating_cast<uint32_t>(std::max(eye.x - half, 0.0f));
  const uint32_t y0 = saturating_cast<uint32_t>(std::max(eye.y - half, 0.0f));
  const uint32_t cw = std::min(side, room(luma.width, x0));
  const uint32_t ch = std::min(side, room(luma.height, y0));
  if (cw < kMinEyeCrop || ch < kMinEyeCrop) return std::nullopt;
  return eye_closed_score(eyes, crop_luma(luma, x0, y0, cw, ch));
}

// The smaller of the two eyes' closed scores of a face, or none when the face
// is too small or turned away to judge, or an eye has no score.
std::optional<float> closed_score(SessionPool& eyes, const LumaImage& luma, const Face& face) {
  const Face::Point e0 = face.landmarks[0];
  const Face::Point e1 = face.landmarks[1];
  const Face::Point nose = face.landmarks[2];
  const float d = distance(e0, e1);
  if (d < kMinEyeDistance) return std::nullopt;
  const Face::Point middle{(e0.x + e1.x) * 0.5f, (e0.y + e1.y) * 0.5f};
  const float off_centre = distance(middle, nose) / d - 0.5f;
  const float frontal = std::clamp(1.0f - std::max(off_centre, 0.0f), 0.0f, 1.0f);
  if (frontal < kMinFrontal) return std::nullopt;
  const float half = (d * 0.6f) * 0.5f;
  const uint32_t side = saturating_cast<uint32_t>(half + half);
  const auto first = eye_score(eyes, luma, e0, half, side);
  const auto second = eye_score(eyes, luma, e1, half, side);
  if (!first || !second) return std::nullopt;
  return std::min(*first, *second);
}

}  // namespace

FaceModels locate_face_models(const AppHandle& app) {
  FaceModels models;
  models.detector = face_model_session(app);
  if (models.detector) models.eyes = model_session(app, kEyeModelPath);
  return models;
}

void drop_model_sessions(FaceModels& models) {
  models.detector.reset();
  models.eyes.reset();
}

void add_face_measurements(const Rgb8Image& photo, const LumaImage& luma, const FaceModels& models,
                           Measurements& measurements) {
  if (!models.detector || !faces_worth_detecting(measurements) || photo.width == 0 || photo.height == 0) return;
  const FaceLetterbox box = face_letterbox(photo.width, photo.height);
  add_face_measurements(resample::resize_rgb(photo, box.width, box.height), photo.width, photo.height, luma,
                        models, measurements);
}

void add_face_measurements(const Rgb8Image& letterboxed, uint32_t width, uint32_t height, const LumaImage& luma,
                           const FaceModels& models, Measurements& measurements) {
  if (!models.detector || !faces_worth_detecting(measurements)) return;
  const auto faces = badshot::detect_faces(*models.detector, letterboxed, width, height);
  if (!faces) return;
  measurements.faces = static_cast<uint16_t>(std::min<size_t>(faces->size(), UINT16_MAX));
  if (faces->empty()) return;

  const Face& largest = largest_face(*faces);
  measurements.face_sharpness = face_sharpness(luma, largest.x, largest.y, largest.w, largest.h);

  if (!models.eyes) return;
  uint16_t closed = 0;
  for (const Face& face : *faces) {
    const auto score = closed_score(*models.eyes, luma, face);
    if (!score || !(*score >= kClosed)) continue;
    ++closed;
    measurements.closed_eyes = std::max(measurements.closed_eyes.value_or(*score), *score);
  }
  measurements.faces_closed = closed;
}

Measurements measure_photo(const Rgb8Image& photo, const FaceModels& models) {
  const LumaImage luma = badshot::luma8(photo);
  Measurements measurements = measure_luma(luma);
  add_face_measurements(photo, luma, models, measurements);
  return measurements;
}

}  // namespace vallix

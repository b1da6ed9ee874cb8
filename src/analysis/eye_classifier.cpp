// Scoring one eye crop with the eye-state model (see eye_classifier.h).
#include "analysis/eye_classifier.h"

#include <algorithm>

#include "analysis/resample.h"
#include "analysis/run_session.h"

namespace vallix {

std::vector<float> eye_classifier_input(const LumaImage& crop) {
  constexpr size_t plane = size_t{kEyeInputSide} * kEyeInputSide;
  // LumaImage(crop) makes a copy to hand over, so the caller's crop stays as it was.
  const DecodedImage resized = resample::resize_triangle(DecodedImage(LumaImage(crop)), kEyeInputSide, kEyeInputSide);
  const std::vector<uint8_t>& pixels = resized.u8();
  std::vector<float> input(3 * plane);
  // Level 0 gives about -0.498, level 127 gives exactly 0 and level 255 gives about 0.502.
  for (size_t i = 0; i < plane; ++i) input[i] = (static_cast<float>(pixels[i]) - 127.0f) / 255.0f;
  // The first plane is already normalised, so the other two are plain copies, written into space
  // the vector already has.
  std::copy_n(input.begin(), plane, input.begin() + plane);
  std::copy_n(input.begin(), plane, input.begin() + 2 * plane);
  return input;
}

std::optional<float> eye_closed_score(SessionPool& pool, const LumaImage& crop) {
  // An empty crop or a pool without output names is turned away before any resizing or model run
  // is spent on it.
  if (crop.width == 0 || crop.height == 0 || pool.output_names.empty()) return std::nullopt;
  const std::vector<float> input = eye_classifier_input(crop);
  const auto outputs = nn::run_session(pool, input, {1, 3, kEyeInputSide, kEyeInputSide});
  if (!outputs) return std::nullopt;
  auto it = outputs->find(pool.output_names.front());
  if (it == outputs->end() || it->second.empty()) return std::nullopt;
  return it->second.front();
}

}  // namespace vallix

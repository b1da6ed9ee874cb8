// The open/closed eye classifier: one score for a crop around one eye.
//
// The crop is resized to 32 x 32 grey, centred on 127 and scaled by 1/255, and
// fed to the model as three identical planes. The model's first output value
// is returned raw; the photo measurements read a high value as a closed eye.
//
// See also: face_detector.h (where the eye positions come from).
#pragma once

#include <optional>
#include <vector>

#include "analysis/session_pool.h"
#include "core/image.h"

namespace vallix {

// Side of the classifier's square input.
inline constexpr uint32_t kEyeInputSide = 32;

// The classifier's input for a luma crop of at least 1 x 1 pixels: the crop
// resized to 32 x 32, each pixel p as (p - 127) / 255, the 1024 values three
// times over (3 x 32 x 32).
std::vector<float> eye_classifier_input(const LumaImage& crop);

// The classifier's first output value for the crop, or none when the run
// fails, the pool names no output, or that output is missing or empty.
std::optional<float> eye_closed_score(SessionPool& pool, const LumaImage& crop);

}  // namespace vallix

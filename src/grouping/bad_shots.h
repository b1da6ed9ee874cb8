// Bad-shot judgement: whether each photo is blurry, against the statistics of
// the photos judged together, with the other findings copied from its
// measurements.
#pragma once

#include <vector>

#include "core/photo.h"

namespace vallix {

// A copy of every photo, in order, with its `bad_shot` filled. Videos come
// back unchanged. Blur statistics (5th percentile and median of the
// sharpness scores, the same of the face sharpness) are taken over these
// photos alone, leaving out values that are not finite.
std::vector<Photo> judge_bad_shots(const std::vector<Record>& records);

// The value at floor(q * (n - 1)) of the values sorted ascending; 0 for none.
double percentile(std::vector<double> values, double q);

}  // namespace vallix

// The proposed crop around a photo's subject: the united boxes of its faces
// (raised a little, to take in the hair), else its sharpest region of 64 x 64
// tiles, else a central box; padded by 2 % of the shorter side.
#pragma once

#include <string>

#include "core/expected.h"

namespace vallix {

// Fractions of the upright picture; source "faces", "sharpness" or "centre".
struct SubjectBox {
  float x = 0, y = 0, w = 0, h = 0;
  std::string source;
};

// {"x":...,"y":...,"w":...,"h":...,"source":...}, floats in their shortest form.
std::string subject_box_json(const SubjectBox& box);

namespace crop {

// Decodes `file` by its extension, turns it upright and finds the subject,
// with the face model of `resource_dir` when it is installed. Errors: the
// decoder's texts.
Expected<SubjectBox> find_subject(const std::string& file, const std::string& resource_dir);

}  // namespace crop
}  // namespace vallix

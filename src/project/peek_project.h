// peek_project: what a project file carries, from its header alone (no
// password, no body).
#pragma once

#include <cstdint>
#include <string>

#include "core/expected.h"

namespace vallix::portable {

struct ProjectPeek {
  bool encrypted = false;
  bool has_thumbnails = false;
  bool has_originals = false;
  uint64_t photos = 0;  // the header's blob count: the header holds no photo count
  uint64_t bytes = 0;   // the file's size
};

Expected<ProjectPeek> peek_project(const std::string& path);

}  // namespace vallix::portable

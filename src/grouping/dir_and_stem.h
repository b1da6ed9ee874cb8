// A path's folder and its lower-cased file stem: the key that joins a camera
// RAW file with the processed files of the same name (IMG_1.CR2, img_1.jpg).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/unicode_lower.h"

namespace vallix {

struct DirAndStem {
  // The folder in a normal form: two folders are equal component by
  // component exactly when these texts are equal ("/a//b/" and "/a/b").
  std::string folder;
  // The stem read as UTF-8 (each invalid sequence U+FFFD) and lower-cased by
  // Unicode's own rules, independent of the process locale.
  std::string stem;

  bool operator==(const DirAndStem&) const = default;
  auto operator<=>(const DirAndStem&) const = default;
};

// None for a path without a parent, a last component that is no plain name
// ("", "/", ".", ".."), or an empty stem. The stem is the name up to its last
// dot; the whole name when it has no dot or its only dot is the first byte.
std::optional<DirAndStem> dir_and_stem(std::string_view path);

// The components of `folder` joined in one normal form (see DirAndStem::folder).
std::string normal_folder(std::string_view folder);

}  // namespace vallix

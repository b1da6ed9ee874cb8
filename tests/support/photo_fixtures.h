// Photographs for the model tests: the sample pictures that Debian's
// python3-skimage ships, decoded by Python into raw RGB, and PNG files of
// pictures made by a test, encoded by Python.
#pragma once

#include <optional>
#include <string>

#include "core/image.h"

namespace vallix::testing {

// Folder of the sample pictures.
inline constexpr const char* kSkimageData = "/usr/lib/python3/dist-packages/skimage/data";

// The picture `name` (such as "astronaut.png") as 8-bit RGB, or none when it
// cannot be read.
std::optional<Rgb8Image> load_sample_photo(const std::string& name);

// Writes `image` to `path` as an 8-bit RGB PNG file; false on failure.
bool save_png(const Rgb8Image& image, const std::string& path);

}  // namespace vallix::testing

// Importing a LUT into the library: a ".cube" text file, stored byte for
// byte, or an edited reference picture (reference_picture.h), converted to
// ".cube" text. New files are created exclusively under numbered names and
// never written over; importing the same content again reuses its file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/expected.h"
#include "core/image.h"
#include "filters/lut_library.h"

namespace vallix::lut {

// Imports `path` into the library folder `folder` (created when missing).
// Errors: the system's texts, "file too large for a LUT", "not a text file",
// the ".cube" reader's texts, the image decoder's texts,
// "exported in {}: export it again in sRGB",
// "a {w} × {h} image is not a reference image (512 × 512 from Vallix)",
// "no free file name".
Expected<LutEntry> import(const std::string& path, const std::string& folder);

// The ".cube" text of a decoded reference picture whose side is L^3 for a
// level L of 2 to 12: a 3D table of size L^2 with one row per pixel.
Expected<std::string> reference_cube_text(const DecodedImage& image);

// The stem a stored LUT gets from its source's file name: control
// characters and / \ : * ? " < > | become spaces, white space is trimmed,
// leading dots removed; "LUT" when nothing is left.
std::string clean_stem(std::string_view stem);

// Stores `content` as "{stem}.cube", else "{stem} {n}.cube" for n = 2 ... 999,
// reusing a file that already holds exactly these bytes.
Expected<LutEntry> store(std::span<const uint8_t> content, const std::string& stem, const std::string& folder);

}  // namespace vallix::lut

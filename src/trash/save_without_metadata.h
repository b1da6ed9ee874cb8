// A copy of a photo without metadata (no EXIF, XMP, comments, camera or
// location data), beside the photo under the copy naming rule or at a path
// the user chose.
//
// An upright JPEG is copied losslessly, segment by segment (see
// strip_jpeg_metadata.h). Everything else, and a JPEG that cannot be copied
// that way, is decoded upright and encoded again: as PNG (8-bit RGB or RGBA)
// when the destination ends in ".png", or, without a destination, for a PNG
// photo or a picture with alpha; as JPEG of quality 92 with full-resolution
// chroma and a JFIF 1.02 header otherwise. The re-encoded JPEG keeps the
// photo's ICC profile when it describes an RGB colour space, so its colours
// still look the same; no other metadata is written.
#pragma once

#include <optional>
#include <string>

#include "core/expected.h"

namespace vallix {

inline constexpr int kCopyJpegQuality = 92;

// `path` names the copy and gives its folder; `file` is the file whose
// content is copied (the photo or a rendition of it); `label` goes into the
// copy's name; `dest`, when given, is where the copy is written (an existing
// file there is replaced through a temporary file and a rename, never
// truncated). Returns the written path.
Expected<std::string> save_without_metadata(const std::string& path, const std::string& file, const std::string& label,
                                            const std::optional<std::string>& dest);

// True when the path's file name ends in a dot and "png", ASCII case ignored
// (a name whose only dot is its first character has no extension).
bool path_ends_in_png(std::string_view path);

}  // namespace vallix

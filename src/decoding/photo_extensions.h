// Which files are photos, and which decoding route a photo takes, judged
// from its file name alone: the one place that knows the extensions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vallix {

// True when the last component of `path` is an ordinary name whose extension,
// ASCII letters lower-cased, is one of the 23 supported photo extensions:
// jpg png gif bmp tif dng arw sr2 srf cr2 cr3 nef nrw orf rw2 raf pef
// jpeg webp tiff heic heif avif.
// A name that is valid UTF-8 and begins with "._" is a companion file that
// another system left beside a photo (its resource fork), never a photo.
// Pure test on the name: touches no file and allocates nothing.
bool is_supported_photo(std::string_view path);

// The extension of the path's last ordinary component (core/paths.h rules)
// with ASCII letters lower-cased: the bytes after the last dot. Absent when the last component is
// not an ordinary name ("/", ".", "..", empty), has no dot, starts with its
// only dot (".profile"), or the extension is not valid UTF-8. "name." gives "".
std::optional<std::string> file_extension_lower(std::string_view path);

// True for the camera RAW extensions dng, arw, sr2, srf, cr2, cr3, nef, nrw,
// orf, rw2, raf and pef: such files are read through their embedded JPEG, and
// they are the RAW side of RAW+processed pairs in grouping.
bool is_raw_extension(std::string_view path);

// True for the extensions heic and heif.
bool is_heic_extension(std::string_view path);

}  // namespace vallix

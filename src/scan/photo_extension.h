// Which decoding route a photo takes, judged from its file name alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vallix {

// The extension of the path's last ordinary component (core/paths.h rules)
// with ASCII letters lower-cased: the bytes after the last dot. Absent when the last component is
// not an ordinary name ("/", ".", "..", empty), has no dot, starts with its
// only dot (".profile"), or the extension is not valid UTF-8. "name." gives "".
std::optional<std::string> file_extension_lower(std::string_view path);

// True for the camera RAW extensions dng, arw, sr2, srf, cr2, cr3, nef, nrw,
// orf, rw2, raf and pef: such files are read through their embedded JPEG.
bool is_raw_extension(std::string_view path);

// True for the extensions heic and heif.
bool is_heic_extension(std::string_view path);

}  // namespace vallix

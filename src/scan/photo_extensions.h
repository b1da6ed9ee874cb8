// Which files are photos of a scan: the name test shared by the folder walk,
// adding a single photo and the day summaries of a pictures folder.
#pragma once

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

}  // namespace vallix

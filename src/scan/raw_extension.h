// Which files are camera RAW files, by name: the test behind RAW+processed
// pairs in grouping and the `kind` of a scanned photo.
#pragma once

#include <string_view>

namespace vallix {

// True when the extension of the last component, ASCII letters lower-cased,
// is one of dng arw sr2 srf cr2 cr3 nef nrw orf rw2 raf pef. False for a path
// without a file name or an extension.
bool is_raw_extension(std::string_view path);

}  // namespace vallix

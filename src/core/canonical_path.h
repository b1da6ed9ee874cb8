// The canonical form of a path: absolute, every symbolic link, "." and ".."
// resolved, as the file system sees it now. Used where two spellings of one
// file must compare equal (de-duplicating walked files, testing whether a file
// lies inside a scanned folder) and where the desktop is shown the real file.
#pragma once

#include <string>
#include <string_view>

#include "core/expected.h"

namespace vallix {

// Fails with the operating system's error text when the path (or a folder on
// the way to it) is missing or cannot be searched, and with
// "file name contained an unexpected NUL byte" for a path no system call can take.
Expected<std::string> canonical_path(std::string_view path);

}  // namespace vallix

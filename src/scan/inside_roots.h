// Whether a single file belongs to the current scan: it lies inside one of the
// scanned folders and outside every library package. Adding one photo to the
// scan admits a file only when this holds.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vallix {

// Compares canonical forms (links resolved, absolute), component by component:
// a file in folder "bc" is not inside a sibling root "b", and a root given with
// a trailing "/" still contains its files. A path or root that cannot be
// canonicalised (missing, unreadable) is compared as given. The first root that
// contains the file decides: false when a proper ancestor of the file's
// canonical path is a library package, else true. No containing root, or no
// roots at all: false. Reads the file system; holds no state.
bool is_inside_roots(std::string_view path, std::span<const std::string> roots);

}  // namespace vallix

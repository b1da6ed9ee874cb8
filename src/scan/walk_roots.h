// Lists the photo files below the folders of a scan, each file once.
//
// The result keeps the paths as walked (the root text joined with the names
// below it), never their canonical forms: the page shows and keys photos by
// the path the user reached them by. Canonical forms serve only to notice that
// two walked paths are one file (a folder given twice, a folder nested in
// another root, a root reached through a link).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vallix {

// The supported photo files (`is_supported_photo`) below one folder, in walk
// order: depth first, each folder in the order the system lists it. Library
// packages (`is_library_bundle`) are not entered; symbolic links below the root
// are neither followed nor listed; the root itself is followed when it is a
// link. Unreadable parts are skipped; a root that is missing or not a folder
// gives nothing.
std::vector<std::string> walk_filter(std::string_view root);

// `paths` without those whose canonical form occurred earlier in the list
// (a path that cannot be canonicalised stands for itself). The first
// occurrence keeps its place and its text.
std::vector<std::string> dedupe_paths(std::vector<std::string> paths);

// `walk_filter` of each root in the given order, then `dedupe_paths` over all
// of them together. Never fails.
std::vector<std::string> walk_roots(std::span<const std::string> roots);

}  // namespace vallix

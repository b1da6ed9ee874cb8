// Photo-library packages: folders that a photo application owns as one whole
// (its library, a catalogue's previews, an application bundle). The scan never
// enters them: their photos are copies, renditions or private data of that
// application, and moving anything out of them would damage it.
#pragma once

#include <string_view>

namespace vallix {

// True when the last component of `path` is an ordinary name ending, ASCII
// letters lower-cased, in one of ".photoslibrary", ".photolibrary",
// ".aplibrary", ".migratedaplibrary", ".lrdata" or ".app" (also when the
// suffix is the whole name). Pure test on the name: touches no file.
bool is_library_bundle(std::string_view path);

// True when `path` itself or any of its lexical parents (the path with its
// last component removed, repeatedly) is a library package. The text is not
// canonicalised: a folder reached through a link that points into a package
// passes, a folder spelled inside one does not. The scan refuses such roots.
bool lies_in_library_bundle(std::string_view path);

// True when a proper ancestor of `path` (its folder, that folder's folder and
// so on; not the path itself) is a library package, judged lexically.
bool has_library_bundle_ancestor(std::string_view path);

}  // namespace vallix

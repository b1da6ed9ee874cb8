// Whether a photo the trash still holds is already back at its place. A move
// between two file systems that was stopped after its copy was in place but
// before the source was removed leaves the same file in both; putting it back
// then finds its place taken by itself.
#pragma once

#include <string>

namespace vallix {

// True when `original` is a regular file (a link there is never trusted)
// holding exactly the bytes of the regular file `stored`.
bool holds_same_bytes(const std::string& original, const std::string& stored);

}  // namespace vallix

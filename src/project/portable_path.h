// The relative paths a project file names are joined below a folder of the
// opening machine. A portable path is relative, cannot climb out of that
// folder, and avoids what another system could not store (backslashes,
// drive prefixes, device names, names ending in a space or a dot).
#pragma once

#include <string_view>

#include "core/expected.h"

namespace vallix::container {

// Success, or kind 6 "the project names a file path that is not safe to use".
Expected<void> is_portable_path(std::string_view path);

}  // namespace vallix::container

// The project file named on the command line: remembered once at start-up,
// handed to the page once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_handle.h"

namespace vallix {

// True when the last component of `path` is an ordinary name whose extension
// (after its last dot, where that dot is not the name's first character) is
// "vallix" in any ASCII letter case.
bool has_project_extension(std::string_view path);

// The setup step: stores in `PendingOpen` the first argument after the
// program's own name that has the project extension and names an existing
// regular file (links followed). Always succeeds.
void app_setup(AppHandle& app, const std::vector<std::string>& args);

// Takes the remembered path out, leaving none.
std::optional<std::string> take_pending_project_path(SharedPendingOpen& pending);

}  // namespace vallix

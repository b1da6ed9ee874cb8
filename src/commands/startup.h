// What the application takes from its command line before the page loads.
// The shell hands its arguments here rather than to the subsystems, so it
// stays a window around the command layer.
#pragma once

#include <string>
#include <vector>

#include "core/app_handle.h"

namespace vallix {

// Remembers the project file named among `args` (the program's own name
// first), for the page to take once with "take_pending_project".
void setup_from_command_line(AppHandle& app, const std::vector<std::string>& args);

}  // namespace vallix

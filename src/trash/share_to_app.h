// Handing photos to another application the user picked.
#pragma once

#include <string>
#include <vector>

#include "core/desktop.h"

namespace vallix {

// With no paths nothing is started. Otherwise `app_path` must be an absolute
// path to an executable regular file, or a bare name found along PATH, and
// every path an absolute path to an existing file (so none can pass for an
// option of the program); the program is then started with the paths as its
// arguments, in order. Errors: the operating system's text ("Permission
// denied (os error 13)" for a folder or a file that is not executable), or
// for a path "<path>: " and the reason.
Expected<void> share_to_app(ProcessStarter& processes, const std::string& app_path,
                            const std::vector<std::string>& paths);

}  // namespace vallix

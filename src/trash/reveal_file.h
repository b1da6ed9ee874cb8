// Showing a file, selected, in the desktop's file manager.
#pragma once

#include <string>

#include "core/desktop.h"

namespace vallix {

// Resolves `path` to its canonical form (every link followed: the file a link
// points to is shown, not the link) and hands it to the opener. `done` gets
// the operating system's text when the path cannot be resolved (no desktop
// service is asked then), else the opener's answer.
void reveal_file(Opener& opener, const std::string& path, Opener::Done done);

}  // namespace vallix

// A photo that an import marked missing has a path a project file named: no
// file there is the user's photo, so no file action (trash, send, reveal, save,
// filter) may touch it. The text is the trash's own for the same refusal.
#pragma once

#include <string>
#include <vector>

#include "core/app_handle.h"
#include "core/expected.h"

namespace vallix {

// "<path>: the photo is missing" when one of `paths` is the path of a missing
// photo (the first such photo in scan order).
Expected<void> refuse_missing(AppHandle& app, const std::vector<std::string>& paths);

}  // namespace vallix

// A photo that an import marked missing has a path a project file named: no
// file there is the user's photo, so no file action (trash, send, reveal, save,
// filter) may touch it. The text is the trash's own for the same refusal.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "core/app_handle.h"
#include "core/expected.h"

namespace vallix {

Expected<void> refuse_missing(AppHandle& app, std::initializer_list<const std::vector<std::string>*> path_lists);

}  // namespace vallix

// import_project's worker: reads and checks a project file and restores its
// photos (restore_photos.h). Touches no shared state.
#pragma once

#include <optional>
#include <string>

#include "core/expected.h"
#include "core/secret.h"
#include "project/restore_photos.h"

namespace vallix::portable {

// The file is refused above 8 GiB before it is read; it is read as a stream
// (regular files only), never whole.
Expected<ImportOutcome> open_project(const std::string& path, const SecretText* password,
                                     const RestoreFolders& folders);

}  // namespace vallix::portable

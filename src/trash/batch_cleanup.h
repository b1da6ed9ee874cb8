// Taking batch folders away. Two ways, for two situations:
// - a batch whose files have all gone back (or never left) loses only its
//   manifest and the folder itself, never recursively: if a photo is still
//   in the folder, for whatever reason, the folder stays and the photo with it;
// - emptying the trash deletes a batch for good, photos first and the
//   manifest last, so that a batch interrupted half-way is still listed (with
//   the photos it has left) and can be emptied or put back again.
#pragma once

#include <string>

#include "core/expected.h"

namespace vallix {

// Removes the manifest, the leftovers of interrupted writes (temporary files
// of the trash's own moves and manifest writes, whose sources still exist)
// and then the folder with rmdir. Failures are ignored: a folder that still
// holds anything stays.
void remove_finished_batch_folder(const std::string& batch_folder);

// Deletes everything in the batch folder, the manifest last, then the folder.
// The first failure stops and is returned as the operating system's text.
Expected<void> delete_batch_folder(const std::string& batch_folder);

}  // namespace vallix

// Putting back the files of a batch that trash_photos could not complete: a
// move failed after others had succeeded, and those must return to their
// places before the failure is replied.
#pragma once

#include <span>
#include <string>

#include "trash/manifest.h"

namespace vallix {

// Puts back every moved entry. The entries that could not go back stay in
// the batch and become its manifest; when all went back the batch folder is
// removed (see remove_finished_batch_folder).
void put_back_partial_batch(const std::string& batch_folder, std::span<const ManifestEntry> moved);

}  // namespace vallix

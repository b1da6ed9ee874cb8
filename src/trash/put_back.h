// Putting back the files of a batch that trash_photos could not complete: a
// move failed after others had succeeded, and those must return to their
// places before the failure is replied.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "trash/manifest.h"

namespace vallix {

// The entries already moved into the batch, walked once in order.
struct MovedEntries {
  std::span<const ManifestEntry> entries;
  size_t next = 0;
};

// Moves the files of the following entries back to their original places and
// returns the first entry whose file could not go back (its error dropped);
// none when the cursor is exhausted.
std::optional<ManifestEntry> next_unrestorable_entry(const std::string& batch_folder, MovedEntries& cursor);

// Puts back every moved entry. The entries that could not go back stay in
// the batch and become its manifest; when all went back the batch folder is
// removed (see remove_finished_batch_folder).
void put_back_partial_batch(const std::string& batch_folder, std::span<const ManifestEntry> moved);

}  // namespace vallix

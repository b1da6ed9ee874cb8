#include "trash/put_back.h"

#include <vector>

#include "core/paths.h"
#include "trash/batch_cleanup.h"
#include "trash/move_file.h"

namespace vallix {

void put_back_partial_batch(const std::string& batch_folder, std::span<const ManifestEntry> moved) {
  std::vector<ManifestEntry> left;
  for (const ManifestEntry& entry : moved)
    if (!move_file(path_join(batch_folder, entry.stored), entry.original)) left.push_back(entry);
  if (left.empty()) {
    remove_finished_batch_folder(batch_folder);
    return;
  }
  // If this write fails the old manifest stays, which still names every file
  // left in the batch (and some that went back, which are then passed over).
  (void)write_manifest(batch_folder, left);
}

}  // namespace vallix

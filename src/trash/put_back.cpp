#include "trash/put_back.h"

#include "core/paths.h"
#include "trash/batch_cleanup.h"
#include "trash/move_file.h"

namespace vallix {

std::optional<ManifestEntry> next_unrestorable_entry(const std::string& batch_folder, MovedEntries& cursor) {
  while (cursor.next < cursor.entries.size()) {
    const ManifestEntry& entry = cursor.entries[cursor.next++];
    if (!move_file(path_join(batch_folder, entry.stored), entry.original)) return entry;
  }
  return std::nullopt;
}

void put_back_partial_batch(const std::string& batch_folder, std::span<const ManifestEntry> moved) {
  MovedEntries cursor{moved};
  std::vector<ManifestEntry> left;
  while (auto entry = next_unrestorable_entry(batch_folder, cursor)) left.push_back(std::move(*entry));
  if (left.empty()) {
    remove_finished_batch_folder(batch_folder);
    return;
  }
  // If this write fails the old manifest stays, which still names every file
  // left in the batch (and some that went back, which are then passed over).
  (void)write_manifest(batch_folder, left);
}

}  // namespace vallix

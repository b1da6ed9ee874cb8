/*
 * Adds up the batch sizes from one listing, deletes the batches in that order and clears the
 * trashed records only after the last one succeeded. A later call works from a fresh listing, so
 * it takes up what a failed one left.
 */
#include "trash/empty_trash.h"

#include "core/paths.h"
#include "trash/batch_cleanup.h"
#include "trash/trash_folder.h"
#include "trash/trash_listing.h"

namespace vallix {

Expected<uint64_t> empty_trash(SharedScanState& shared) {
  auto trash = trash_dir();
  if (!trash) return std::move(trash).take_error();
  const std::vector<TrashBatch> batches = list_trash_batches(*trash);
  uint64_t total = 0;
  for (const TrashBatch& batch : batches) total += batch.bytes;
  for (const TrashBatch& batch : batches) {
    if (auto deleted = delete_batch_folder(path_join(*trash, batch.batch_id)); !deleted)
      return std::move(deleted).take_error();
  }
  // The lock is taken only for this statement; the deletions above run without it.
  shared.lock()->trashed.clear();
  return total;
}

}  // namespace vallix

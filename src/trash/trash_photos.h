// Moving photos the user chose into one new trash batch, and their records
// out of the current scan into `trashed` under the batch id, so that
// undo_trash can return both.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/expected.h"
#include "core/state.h"

namespace vallix {

inline constexpr const char* kLibraryPhoto = "library_photo";

struct TrashedBatch {
  std::string batch_id;
  uint64_t count = 0;  // the number of requested paths
};

// Refuses the whole call before any file is touched when a requested path is
// a photo-library item ("library_photo"), is not a photo of the current scan,
// is marked missing, or is not a regular file ("<path>: " and the reason).
// Then makes the batch folder, writes its manifest, and moves the files in
// request order. When a move fails, the files already moved are put back and
// the reply is "<path>: <error>"; the scan state is left as it was.
Expected<TrashedBatch> trash_photos(SharedScanState& state, const std::vector<std::string>& paths);

// {"batch_id": "<id>", "count": n}
std::string trashed_batch_json(const TrashedBatch& batch);

}  // namespace vallix

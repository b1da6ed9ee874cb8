// What the trash holds, read from the disk alone, so that batches made before
// a restart are listed like new ones.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "trash/manifest.h"

namespace vallix {

struct TrashPhoto {
  std::string stored_path;  // the file inside the batch folder
  std::string preview;      // the entry's preview, else stored_path
  std::string original;     // where it goes back
  std::string name;         // last component of original; empty when none
  uint64_t size = 0;        // the stored file's size; 0 when unreadable
};

struct TrashBatch {
  std::string batch_id;
  int64_t when = 0;  // the folder name as milliseconds since 1970; 0 when not a number
  std::vector<TrashPhoto> photos;
  uint64_t bytes = 0;
};

// One folder entry of the trash to its batch: none when it is no folder, has
// no readable valid manifest, or none of its files is still there.
std::optional<TrashBatch> next_trash_batch(const std::string& trash, const std::string& name);

// One manifest entry to its listed file: none unless the stored file is a
// regular file (links followed).
std::optional<TrashPhoto> next_trash_photo(const std::string& batch_folder, const ManifestEntry& entry);

// Every batch of the trash, newest first (a stable sort: equal times keep the
// directory's order). A missing or unreadable trash folder lists nothing.
std::vector<TrashBatch> list_trash_batches(const std::string& trash);

// The batches as the page receives them: [{"batch_id", "when", "photos":
// [{"stored_path", "preview", "original", "name", "size"}], "bytes"}].
std::string trash_batches_json(const std::vector<TrashBatch>& batches);

}  // namespace vallix

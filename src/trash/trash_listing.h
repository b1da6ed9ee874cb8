// What the trash holds, read from the disk alone, so that batches made before
// a restart are listed like new ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// Every batch of the trash, newest first (a stable sort: equal times keep the
// directory's order). A missing or unreadable trash folder lists nothing. A
// folder entry is listed only when it is a folder with a readable, valid
// manifest, and a manifest entry only when its stored file is a regular file
// (links followed); a batch with no such file left is not listed.
std::vector<TrashBatch> list_trash_batches(const std::string& trash);

// The batches as the page receives them: [{"batch_id", "when", "photos":
// [{"stored_path", "preview", "original", "name", "size"}], "bytes"}].
std::string trash_batches_json(const std::vector<TrashBatch>& batches);

}  // namespace vallix

#include "trash/trash_photos.h"

#include <sys/stat.h>

#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "core/json/json_writer.h"
#include "core/os_error.h"
#include "core/path_text.h"
#include "core/paths.h"
#include "trash/batch_cleanup.h"
#include "trash/manifest.h"
#include "trash/move_file.h"
#include "trash/put_back.h"
#include "trash/step_hook.h"
#include "trash/trash_folder.h"

namespace vallix {
namespace {

struct TrashRequest {
  std::string original;
  std::optional<std::string> preview;
};

// Steps 1 and 2 under the lock: the refusals that depend on the records, and
// each request's preview.
Expected<std::vector<TrashRequest>> make_requests(SharedScanState& shared, const std::vector<std::string>& paths) {
  auto state = shared.lock();
  const std::unordered_set<std::string_view> requested(paths.begin(), paths.end());
  std::unordered_map<std::string_view, const Photo*> photos;  // the first record of each path
  for (const Record& record : state->records) {
    if (record.photo.library && requested.contains(record.photo.path)) return fail(kLibraryPhoto);
    photos.try_emplace(record.photo.path, &record.photo);
  }
  std::vector<TrashRequest> requests;
  requests.reserve(paths.size());
  for (const std::string& path : paths) {
    auto found = photos.find(path);
    // Only photos the user was shown can be trashed: a path that names no
    // photo of the scan is refused rather than moved.
    if (found == photos.end()) return fail(path + ": not a photo of the current scan");
    const Photo& photo = *found->second;
    if (photo.missing) return fail(path + ": the photo is missing");
    TrashRequest request{path, std::nullopt};
    if (photo.preview != path) request.preview = photo.preview;
    requests.push_back(std::move(request));
  }
  return requests;
}

// Only ordinary files go to the trash: never a folder, a device or a link
// that the page happens to name.
Expected<void> check_regular_files(const std::vector<TrashRequest>& requests) {
  for (const TrashRequest& request : requests) {
    if (!is_system_path(request.original)) return fail(request.original + ": " + kNulInPath);
    struct stat st {};
    if (::lstat(request.original.c_str(), &st) != 0) return fail(request.original + ": " + last_os_error_text());
    if (!S_ISREG(st.st_mode)) return fail(request.original + ": not a regular file");
  }
  return {};
}

}  // namespace

Expected<TrashedBatch> trash_photos(SharedScanState& shared, const std::vector<std::string>& paths) {
  auto requests = make_requests(shared, paths);
  if (!requests) return std::move(requests).take_error();
  if (auto regular = check_regular_files(*requests); !regular) return std::move(regular).take_error();

  auto trash = trash_dir();
  if (!trash) return std::move(trash).take_error();
  auto batch = create_batch_folder(*trash, current_batch_millis());
  if (!batch) return std::move(batch).take_error();

  std::vector<ManifestEntry> entries;
  entries.reserve(requests->size());
  for (size_t i = 0; i < requests->size(); ++i) {
    TrashRequest& request = (*requests)[i];
    entries.push_back({request.original, stored_name(i, request.original), std::move(request.preview)});
  }
  // The manifest goes first: from now on every file in the batch is named
  // in it, whenever the process stops.
  if (auto written = write_manifest(batch->path, entries); !written) {
    remove_finished_batch_folder(batch->path);
    return std::move(written).take_error();
  }
  for (size_t k = 0; k < entries.size(); ++k) {
    const MoveOutcome moved = move_file(entries[k].original, path_join(batch->path, entries[k].stored));
    if (!moved) {
      put_back_partial_batch(batch->path, std::span(entries).first(k));
      return fail(entries[k].original + ": " + moved.text);
    }
  }

  {
    auto state = shared.lock();
    const std::unordered_set<std::string_view> requested(paths.begin(), paths.end());
    std::vector<Record> kept;
    std::vector<Record> taken;
    for (Record& record : state->records)
      (requested.contains(record.photo.path) ? taken : kept).push_back(std::move(record));
    state->records = std::move(kept);
    state->trashed.insert_or_assign(batch->id, std::move(taken));
  }
  trash_step("records moved");
  return TrashedBatch{batch->id, paths.size()};
}

std::string trashed_batch_json(const TrashedBatch& batch) {
  std::string out;
  JsonWriter(out).begin_object().key("batch_id").string(batch.batch_id).key("count").u64(batch.count).end_object();
  return out;
}

}  // namespace vallix

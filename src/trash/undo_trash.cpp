#include "trash/undo_trash.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <unordered_set>
#include <vector>

#include "core/paths.h"
#include "trash/already_back.h"
#include "trash/batch_cleanup.h"
#include "trash/manifest.h"
#include "trash/move_file.h"
#include "trash/step_hook.h"
#include "trash/trash_folder.h"

namespace vallix {

Expected<uint64_t> undo_trash(SharedScanState& shared, const std::string& batch_id) {
  auto trash = trash_dir();
  if (!trash) return std::move(trash).take_error();
  // Digits only, so it can name no folder but one directly inside the trash.
  if (!is_valid_batch_id(batch_id)) return fail(kInvalidBatchId);
  const std::string folder = path_join(*trash, batch_id);
  auto entries = read_manifest(folder);
  if (!entries) return std::move(entries).take_error();

  std::vector<std::string> restored;
  std::vector<ManifestEntry> remaining;
  for (ManifestEntry& entry : *entries) {
    const std::string source = path_join(folder, entry.stored);
    struct stat st {};
    if (::stat(source.c_str(), &st) != 0) {
      if (errno == ENOENT) continue;  // gone: nothing to put back
      remaining.push_back(std::move(entry));
      continue;
    }
    if (auto parent = path_parent(entry.original)) {
      std::error_code ignored;
      std::filesystem::create_directories(std::string(*parent), ignored);
    }
    const MoveOutcome moved = move_file(source, entry.original);
    // A move that was stopped between its copy and the removal of its source
    // left the photo both here and at its place: it is back already, and the
    // stored copy is only a duplicate.
    const bool back = moved || (moved.kind == MoveErrorKind::already_exists &&
                                holds_same_bytes(entry.original, source) && ::unlink(source.c_str()) == 0);
    if (back)
      restored.push_back(std::move(entry.original));
    else
      remaining.push_back(std::move(entry));
  }

  if (!remaining.empty()) {
    if (auto written = write_manifest(folder, remaining); !written) return std::move(written).take_error();
  } else {
    remove_finished_batch_folder(folder);
  }

  {
    auto state = shared.lock();
    auto found = state->trashed.find(batch_id);
    if (found != state->trashed.end()) {
      std::vector<Record> records = std::move(found->second);
      state->trashed.erase(found);
      const std::unordered_set<std::string_view> back(restored.begin(), restored.end());
      std::vector<Record> still_trashed;
      for (Record& record : records)
        (back.contains(record.photo.path) ? state->records : still_trashed).push_back(std::move(record));
      if (!still_trashed.empty()) state->trashed.emplace(batch_id, std::move(still_trashed));
    }
  }
  trash_step("records returned");
  if (!remaining.empty()) return fail(kNotRestoredPrefix + std::to_string(remaining.size()));
  return uint64_t{restored.size()};
}

}  // namespace vallix

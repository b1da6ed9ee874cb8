/*
 * Rebuilds the list of batches from folder names, manifests and the stored files' current state,
 * with no use of the scan state. list_trash_batches tries each directory entry through
 * trash_batch, which in turn tries each manifest entry through trash_photo. Both answer nullopt
 * for what cannot be shown, so one damaged batch or lost file is left out and the rest is still
 * listed.
 */
#include "trash/trash_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "core/json/json_writer.h"
#include "core/path_text.h"
#include "core/paths.h"
#include "trash/manifest.h"
#include "trash/trash_folder.h"

namespace vallix {
namespace {

std::optional<TrashPhoto> trash_photo(const std::string& batch_folder, const ManifestEntry& entry) {
  TrashPhoto photo;
  photo.stored_path = path_join(batch_folder, entry.stored);
  struct stat st {};
  if (::stat(photo.stored_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  photo.preview = entry.preview.value_or(photo.stored_path);
  photo.original = entry.original;
  // An original path without a last component gives an empty name, not a failure.
  photo.name = std::string(path_file_name(entry.original).value_or(""));
  photo.size = static_cast<uint64_t>(st.st_size);
  return photo;
}

std::optional<TrashBatch> trash_batch(const std::string& trash, const std::string& name) {
  const std::string folder = path_join(trash, name);
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  auto entries = read_manifest(folder);
  if (!entries) return std::nullopt;
  TrashBatch batch;
  batch.batch_id = name;
  for (const ManifestEntry& entry : *entries) {
    if (auto photo = trash_photo(folder, entry)) {
      // Only photos that are listed count: stored files of 100 and 250 bytes and a third one gone
      // give two photos and 350 bytes.
      batch.bytes += photo->size;
      batch.photos.push_back(std::move(*photo));
    }
  }
  if (batch.photos.empty()) return std::nullopt;
  batch.when = batch_time(name);
  return batch;
}

}  // namespace

std::vector<TrashBatch> list_trash_batches(const std::string& trash) {
  std::vector<TrashBatch> batches;
  if (!is_system_path(trash)) return batches;
  // unique_ptr calls closedir only for a non-null pointer, so a failed opendir leaves nothing to
  // close.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(trash.c_str()), &::closedir);
  if (!dir) return batches;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (auto batch = trash_batch(trash, name)) batches.push_back(std::move(*batch));
  }
  // A folder whose name is no number has time 0 and so comes after every batch dated later than
  // 1970.
  std::stable_sort(batches.begin(), batches.end(),
                   [](const TrashBatch& a, const TrashBatch& b) { return a.when > b.when; });
  return batches;
}

std::string trash_batches_json(const std::vector<TrashBatch>& batches) {
  std::string out;
  JsonWriter w(out);
  w.begin_array();
  for (const TrashBatch& batch : batches) {
    // Paths are raw bytes that need not be valid text, so each string goes through
    // lossy_path_text; the time is written signed because it can lie before 1970.
    w.begin_object().key("batch_id").string(lossy_path_text(batch.batch_id)).key("when").i64(batch.when);
    w.key("photos").begin_array();
    for (const TrashPhoto& photo : batch.photos) {
      w.begin_object()
          .key("stored_path")
          .string(lossy_path_text(photo.stored_path))
          .key("preview")
          .string(lossy_path_text(photo.preview))
          .key("original")
          .string(lossy_path_text(photo.original))
          .key("name")
          .string(lossy_path_text(photo.name))
          .key("size")
          .u64(photo.size)
          .end_object();
    }
    w.end_array().key("bytes").u64(batch.bytes).end_object();
  }
  w.end_array();
  return out;
}

}  // namespace vallix

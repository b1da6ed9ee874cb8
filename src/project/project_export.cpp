// Project export. See project_export.h.
#include "project/project_export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <unordered_map>

#include "core/os_error.h"
#include "core/path_text.h"
#include "core/paths.h"
#include "core/temporary_file.h"
#include "decoding/photo_file.h"
#include "grouping/group_photos.h"
#include "project/byte_stream.h"
#include "project/container_write.h"
#include "project/manifest_entry.h"
#include "project/manifest_groups.h"
#include "project/pending_project.h"

namespace vallix::portable {
namespace {

// A blob of the file at `path` when it can be opened as a regular file; the
// length is fixed now, and the file is read while the project is written.
std::optional<container::BlobSource> file_blob(const std::string& path) {
  auto file = PhotoFile::open(path);
  if (!file) return std::nullopt;
  return container::BlobSource::of_file(path, file->size());
}

int64_t now_seconds() {
  const std::time_t now = std::time(nullptr);
  return now > 0 ? static_cast<int64_t>(now) : 0;
}

// Writes the prepared container to a new temporary file beside `target` and
// renames it into place.
Expected<void> write_file(container::PreparedContainer& prepared, const std::string& target, bool may_replace) {
  auto file = create_temporary_file(containing_folder(target), ".vallix-export");
  if (!file) return fail("could not write the file: " + file.error());
  const int fd = file->fd;
  const std::string& temporary = file->path;
  container::FileSink sink(fd);
  Expected<void> written = prepared.write_to(sink);
  if (written && ::fsync(fd) != 0) written = fail("could not write the file: " + last_os_error_text());
  if (::close(fd) != 0 && written) written = fail("could not write the file: " + last_os_error_text());
  if (written) {
    const int rc = may_replace ? ::rename(temporary.c_str(), target.c_str())
                               : ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (rc != 0) written = fail("could not write the file: " + last_os_error_text());
  }
  if (!written) ::unlink(temporary.c_str());
  return written;
}

}  // namespace

std::string export_destination(const std::string& dest) {
  const auto name = path_file_name(dest);
  if (!name || has_project_extension(*name)) return dest;
  // The name as the path holds it (a trailing "/" or "." stays out).
  const size_t name_end = static_cast<size_t>(name->data() - dest.data()) + name->size();
  std::string out = dest.substr(0, name_end);
  const auto extension = path_extension(*name);
  if (extension) out.resize(name_end - extension->size() - 1);
  return out + ".vallix";
}

Expected<ExportResult> write_project(const ExportSnapshot& snapshot, const std::string& dest, ExportMode mode,
                                     uint32_t threshold, const std::string& name, const SecretText* password) {
  const bool thumbnails = mode != ExportMode::project;
  const bool originals = mode == ExportMode::originals;
  ExportResult result;
  container::Manifest manifest;
  std::vector<container::BlobSource> blobs;
  std::unordered_map<std::string, uint32_t> entry_of;
  for (const Record& record : snapshot.records) {
    auto selected = select_for_export(record.photo, snapshot.roots, result.skipped);
    if (!selected) continue;
    std::optional<uint32_t> thumbnail, original;
    if (thumbnails) {
      const auto source = thumbnail_source(record.photo);
      if (auto blob = source ? file_blob(*source) : std::nullopt) {
        thumbnail = static_cast<uint32_t>(blobs.size());
        blobs.push_back(std::move(*blob));
      }
    }
    if (originals && !record.photo.missing) {
      if (auto blob = file_blob(record.photo.path)) {
        original = static_cast<uint32_t>(blobs.size());
        blobs.push_back(std::move(*blob));
      }
    }
    entry_of[record.photo.path] = static_cast<uint32_t>(manifest.entries.size());
    manifest.entries.push_back(
        manifest_entry(record, selected->first, std::move(selected->second), thumbnail, original));
  }
  const RegroupResult grouping = group_photos(snapshot.records, threshold, true);
  manifest.groups = manifest_groups(grouping, entry_of, manifest.entries);
  manifest.name = name;
  manifest.created = now_seconds();
  manifest.settings.similarity_threshold = threshold;
  manifest.roots = snapshot.roots;
  if (manifest.entries.empty()) return fail("none of these photographs can be exported");

  auto prepared = container::prepare_container(manifest, std::move(blobs), thumbnails, originals, password);
  if (!prepared) return std::move(prepared).take_error();
  if (prepared->total_length() > kMaxProjectFileBytes)
    return fail("this project would be too large to open again (more than 8 GiB); choose a smaller mode");
  const std::string target = export_destination(dest);
  if (!is_system_path(target)) return fail("could not write the file: " + os_error_text(EINVAL));
  if (auto written = write_file(*prepared, target, target == dest); !written) return std::move(written).take_error();

  result.path = lossy_path_text(target);
  result.bytes = prepared->total_length();
  result.photos = manifest.entries.size();
  result.encrypted = password != nullptr;
  return result;
}

}  // namespace vallix::portable

// Project export. See project_export.h.
#include "project/project_export.h"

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

// Writes the prepared container to a temporary file beside `target` and
// renames it over whatever is there: a failed export leaves an older file at
// `target` whole. The container's own errors (a blob file that changed)
// pass unchanged; a failure of the file itself is "could not write the file".
Expected<void> write_file(container::PreparedContainer& prepared, const std::string& target) {
  std::optional<std::string> content_error;
  auto written = write_file_replacing_with(containing_folder(target), target, ".vallix-export", [&](int fd) {
    container::FileSink sink(fd);
    Expected<void> done = prepared.write_to(sink);
    if (!done) content_error = done.error();
    return done;
  });
  if (written) return {};
  return fail(content_error ? *content_error : "could not write the file: " + written.error());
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
  if (auto written = write_file(*prepared, target); !written) return std::move(written).take_error();

  result.path = lossy_path_text(target);
  result.bytes = prepared->total_length();
  result.photos = manifest.entries.size();
  result.encrypted = password != nullptr;
  return result;
}

}  // namespace vallix::portable

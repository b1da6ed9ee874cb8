/*
 * Removes batch folders in a forgiving and a strict way, both built on a list of names read in
 * full before anything from it is deleted. The forgiving way unlinks only the manifest and
 * recognised temporary files, then lets rmdir refuse a folder that is not empty. The strict way
 * deletes whatever it finds, folders included, and reports the first error. Both announce their
 * progress through trash_step.
 */
#include "trash/batch_cleanup.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/os_error.h"
#include "core/paths.h"
#include "trash/manifest.h"
#include "trash/move_file.h"
#include "trash/step_hook.h"

namespace vallix {
namespace {

struct DirClose {
  void operator()(DIR* d) const { ::closedir(d); }
};

// The names in the folder other than "." and "..", or the error of opening it.
Expected<std::vector<std::string>> folder_names(const std::string& folder) {
  std::unique_ptr<DIR, DirClose> dir(::opendir(folder.c_str()));
  if (!dir) return fail(last_os_error_text());
  std::vector<std::string> names;
  // readdir returns null both at the end and on an error, and only errno tells them apart. It is
  // cleared before each call, as storing a name may have changed it.
  errno = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
    errno = 0;
  }
  if (errno != 0) return fail(last_os_error_text());
  return names;
}

// The manifest prefix must be followed by "-": ".manifest-12-3.part" is a leftover, ".manifests"
// is not. "manifest.json" has no leading dot and never matches.
bool is_leftover_temporary(std::string_view name) {
  if (name.starts_with(kMoveTemporaryPrefix)) return true;
  // Temporary names are "<prefix>-<pid>-<n>.part".
  return name.starts_with(kManifestTemporaryPrefix) && name.substr(kManifestTemporaryPrefix.size()).starts_with('-');
}

}  // namespace

void remove_finished_batch_folder(const std::string& batch_folder) {
  ::unlink(path_join(batch_folder, kManifestName).c_str());
  trash_step("manifest removed");
  if (auto names = folder_names(batch_folder)) {
    for (const std::string& name : *names)
      if (is_leftover_temporary(name)) ::unlink(path_join(batch_folder, name).c_str());
  }
  ::rmdir(batch_folder.c_str());
  trash_step("batch folder removed");
}

Expected<void> delete_batch_folder(const std::string& batch_folder) {
  auto names = folder_names(batch_folder);
  if (!names) return std::move(names).take_error();
  for (const std::string& name : *names) {
    if (name == kManifestName) continue;
    const std::string path = path_join(batch_folder, name);
    struct stat st {};
    // lstat does not follow links, so a link to a folder is unlinked as a link and the folder it
    // points to is untouched. An entry that has vanished meanwhile (ENOENT) counts as deleted.
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
      if (ec) return fail(os_error_text(ec.value()));
    } else if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
      return fail(last_os_error_text());
    }
    trash_step("stored file deleted");
  }
  if (::unlink(path_join(batch_folder, kManifestName).c_str()) != 0 && errno != ENOENT)
    return fail(last_os_error_text());
  trash_step("manifest removed");
  // Fails when something was added to the folder after its names were read; unlike in
  // remove_finished_batch_folder, the caller is told.
  if (::rmdir(batch_folder.c_str()) != 0) return fail(last_os_error_text());
  trash_step("batch folder removed");
  return {};
}

}  // namespace vallix

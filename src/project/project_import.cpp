// Project import. See project_import.h.
#include "project/project_import.h"

#include "project/byte_stream.h"
#include "project/container_open.h"
#include "project/project_export.h"
#include "project/project_file_open.h"

namespace vallix::portable {

// Streams a project file through a ProjectRestore, which stages the files it wants as they arrive;
// commit gives them their final names only once the whole stream has opened without error, and on
// an earlier return the destructor discards them.
Expected<ImportOutcome> open_project(const std::string& path, const SecretText* password,
                                     const RestoreFolders& folders) {
  auto file = open_project_file(path, kMaxProjectFileBytes, "this project file is too large to open");
  if (!file) return std::move(file).take_error();
  container::FileSource source(file->fd(), file->size());
  ProjectRestore restore(folders);
  auto opened = container::open_container_stream(source, password, restore);
  if (!opened) return std::move(opened).take_error();
  return restore.commit(*opened);
}

}  // namespace vallix::portable

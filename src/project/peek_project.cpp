// Peeking into project files. See peek_project.h.
#include "project/peek_project.h"

#include <algorithm>

#include "project/byte_stream.h"
#include "project/container_header.h"
#include "project/project_file_open.h"

namespace vallix::portable {

// Reads just the start of a project file and reports its header's flags and blob count together
// with the file size. A failure to open, read or parse is returned at once as that step's error.
Expected<ProjectPeek> peek_project(const std::string& path) {
  auto file = open_project_file(path, UINT64_MAX, "");
  if (!file) return std::move(file).take_error();
  // The header's bytes read as opening the project reads them.
  container::FileSource source(file->fd(), file->size());
  // Capped at the file size, so a short file is not read past its end.
  std::string start(std::min<uint64_t>(source.size(), container::kHeaderProbeLength), '\0');
  if (auto read = source.read_at(0, start.data(), start.size()); !read) return std::move(read).take_error();
  auto head = container::read_header(start);
  if (!head) return std::move(head).take_error();
  const uint32_t flags = head->header.flags;
  // The initialisers go by position, so they have to follow the field order of ProjectPeek.
  return ProjectPeek{(flags & container::kFlagSealed) != 0, (flags & container::kFlagThumbnails) != 0,
                     (flags & container::kFlagOriginals) != 0, head->header.blob_count, file->size()};
}

}  // namespace vallix::portable

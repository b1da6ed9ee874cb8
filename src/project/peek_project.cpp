// Peeking into project files. See peek_project.h.
#include "project/peek_project.h"

#include <unistd.h>

#include <cerrno>

#include "core/os_error.h"
#include "project/container_header.h"
#include "project/project_file_open.h"

namespace vallix::portable {

Expected<ProjectPeek> peek_project(const std::string& path) {
  auto file = open_project_file(path, UINT64_MAX, "");
  if (!file) return std::move(file).take_error();
  std::string start(container::kHeaderProbeLength, '\0');
  size_t got = 0;
  while (got < start.size()) {
    const ssize_t n = ::read(file->fd(), start.data() + got, start.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("could not read the file: " + last_os_error_text());
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  start.resize(got);
  auto head = container::read_header(start);
  if (!head) return std::move(head).take_error();
  const uint32_t flags = head->header.flags;
  return ProjectPeek{(flags & container::kFlagSealed) != 0, (flags & container::kFlagThumbnails) != 0,
                     (flags & container::kFlagOriginals) != 0, head->header.blob_count, file->size()};
}

}  // namespace vallix::portable

// Opening project files. See project_file_open.h.
#include "project/project_file_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/os_error.h"
#include "core/path_text.h"
#include "decoding/photo_file.h"

namespace vallix::portable {

OpenProjectFile::~OpenProjectFile() {
  if (fd_ >= 0) ::close(fd_);
}

Expected<OpenProjectFile> open_project_file(const std::string& path, uint64_t max_size, const std::string& too_large) {
  if (!is_system_path(path)) return fail("could not open the file: " + os_error_text(EINVAL));
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return fail("could not open the file: " + last_os_error_text());
  if (S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > max_size) return fail(too_large);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail("could not open the file: " + last_os_error_text());
  OpenProjectFile file(fd, 0);
  if (::fstat(fd, &st) != 0) return fail("could not read the file: " + last_os_error_text());
  if (S_ISDIR(st.st_mode)) return fail("could not read the file: " + os_error_text(EISDIR));
  if (!S_ISREG(st.st_mode)) return fail(std::string("could not read the file: ") + kNotRegularFile);
  // The size of the file as opened bounds every read; it is checked again in
  // case the path changed between the two looks.
  if (static_cast<uint64_t>(st.st_size) > max_size) return fail(too_large);
  return OpenProjectFile(file.take(), static_cast<uint64_t>(st.st_size));
}

}  // namespace vallix::portable

// Restore file helpers. See restore_files.h.
#include "project/restore_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/os_error.h"
#include "core/path_text.h"
#include "core/paths.h"

namespace vallix::portable {

// Opens, creates, moves and inspects files and folders for an import. Below an opened base, names
// are resolved against a held descriptor, one component at a time, so callers open a base, get a
// leaf's parent from open_parent_below and then act on the leaf name there. A Folder owns its
// descriptor: a move leaves -1 behind, and assignment first closes the one held before.
Folder& Folder::operator=(Folder&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

Folder::~Folder() {
  if (fd_ >= 0) ::close(fd_);
}

Expected<void> make_folder_path(const std::string& path, std::vector<std::string>& created) {
  if (!is_system_path(path)) return fail(os_error_text(EINVAL));
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return fail(os_error_text(EEXIST));
  }
  if (const auto parent = path_parent(path); parent && !parent->empty()) {
    if (auto made = make_folder_path(std::string(*parent), created); !made) return made;
  }
  if (::mkdir(path.c_str(), 0777) != 0) {
    if (errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return {};
    return fail(last_os_error_text());
  }
  // Only a folder made by this call is listed, not one that stood there or that another process
  // made meanwhile, so undoing the list touches none of those. Folders made before a later failure
  // stay listed.
  created.push_back(path);
  return {};
}

std::optional<Folder> open_folder(const std::string& path) {
  if (!is_system_path(path)) return std::nullopt;
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  return Folder(fd);
}

std::optional<Folder> open_parent_below(const Folder& base, std::string_view relative, bool create) {
  // A duplicate, because `current` closes its descriptor at each step while `base` keeps its own.
  Folder current(::dup(base.fd()));
  if (!current.is_open()) return std::nullopt;
  size_t start = 0;
  while (true) {
    const size_t slash = relative.find('/', start);
    // The last component is not opened: "a/b/c.jpg" opens "a", then "b", and returns that; "c.jpg"
    // returns the duplicate of `base`.
    if (slash == std::string_view::npos) return current;
    const std::string name(relative.substr(start, slash - start));
    int fd = ::openat(current.fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT && create) {
      // EEXIST is accepted because another process may have made the name since the first open;
      // the second open still refuses anything but a real folder.
      if (::mkdirat(current.fd(), name.c_str(), 0777) != 0 && errno != EEXIST) return std::nullopt;
      fd = ::openat(current.fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) return std::nullopt;
    current = Folder(fd);
    start = slash + 1;
  }
}

int create_exclusive(const Folder& folder, const std::string& name) {
  return ::openat(folder.fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

bool move_no_replace(const Folder& from_folder, const std::string& from, const Folder& to_folder,
                     const std::string& to) {
  return ::renameat2(from_folder.fd(), from.c_str(), to_folder.fd(), to.c_str(), RENAME_NOREPLACE) == 0;
}

std::optional<uint64_t> regular_file_size(const Folder& folder, const std::string& name) {
  struct stat st;
  if (::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<uint64_t>(st.st_size);
}

bool exists_in(const Folder& folder, const std::string& name) {
  struct stat st;
  return ::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

}  // namespace vallix::portable

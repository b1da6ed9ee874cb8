// Writing the files of a project import below folders of this machine,
// where the project file (foreign input) decides the relative names. Every
// step below a folder is an openat from that folder's descriptor with
// O_NOFOLLOW, and new files are created with O_EXCL or moved into place with
// a rename that never replaces: a link planted inside the folder is never
// followed, and no existing file is ever overwritten.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.h"

namespace vallix::portable {

// An open folder descriptor, closed when it goes away.
class Folder {
 public:
  Folder() = default;
  explicit Folder(int fd) : fd_(fd) {}
  Folder(Folder&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Folder& operator=(Folder&& other) noexcept;
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder();
  int fd() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Creates `path` with every missing parent (0777 before the umask); the
// folders it made are appended to `created`, outermost first. The system's
// error text on failure.
Expected<void> make_folder_path(const std::string& path, std::vector<std::string>& created);

// Opens a folder the user chose (links followed for it, as for any path the
// user gives).
std::optional<Folder> open_folder(const std::string& path);

// The parent folder of `relative` ("a/b/c.jpg" -> a/b) below `base`, each
// component opened without following links and created when `create` is set
// and it is missing. None when a component is a link, not a folder, or
// cannot be opened or made.
std::optional<Folder> open_parent_below(const Folder& base, std::string_view relative, bool create);

// A new file `name` in `folder`, created exclusively and never through a link.
// Returns the descriptor, or -1 with errno set.
int create_exclusive(const Folder& folder, const std::string& name);

// Moves `from` (in `from_folder`) to `to` (in `to_folder`) unless something
// already stands at `to`: false with errno EEXIST then.
bool move_no_replace(const Folder& from_folder, const std::string& from, const Folder& to_folder,
                     const std::string& to);

// The size of the regular file `name` in `folder` (links not followed);
// none when nothing, or something other than a regular file, stands there.
std::optional<uint64_t> regular_file_size(const Folder& folder, const std::string& name);

// True when anything at all stands at `name` in `folder` (links not followed).
bool exists_in(const Folder& folder, const std::string& name);

}  // namespace vallix::portable

#include "core/folder_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/path_text.h"
#include "core/paths.h"

namespace vallix {
namespace {

// Folder handles kept open at once by one walk. Deeper folders still work:
// the oldest open folder then has its remaining entries read into memory and
// its handle closed, so the walk order does not change and a deep tree cannot
// run the process out of file descriptors.
constexpr size_t kMaxOpenFolders = 32;

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

struct Listed {
  std::string name;
  unsigned char type;  // a DT_* value
};

// One folder on the way down: its path and what is left of its listing.
struct Frame {
  std::string path;
  DirHandle dir;              // the open listing, or null once drained into `rest`
  std::vector<Listed> rest;   // the entries read ahead when the handle was closed
  size_t next = 0;

  // The next entry of the listing. A read error ends this folder's listing,
  // as if it had no further entries; the rest of the walk goes on.
  bool next_entry(Listed& out) {
    if (!dir) {
      if (next >= rest.size()) return false;
      out = std::move(rest[next++]);
      return true;
    }
    while (true) {
      errno = 0;
      const dirent* d = readdir(dir.get());
      if (!d) {
        dir.reset();
        rest.clear();
        next = 0;
        return false;
      }
      if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
      out.name.assign(d->d_name);
      out.type = d->d_type;
      return true;
    }
  }

  void drain() {
    Listed entry;
    std::vector<Listed> ahead;
    while (dir && next_entry(entry)) ahead.push_back(std::move(entry));
    dir.reset();
    rest = std::move(ahead);
    next = 0;
  }

  // Where to resolve an entry's name: relative to the open folder handle when
  // there is one (so a folder renamed meanwhile cannot redirect us), else by
  // the entry's full path.
  int at_fd() const { return dir ? dirfd(dir.get()) : AT_FDCWD; }
};

FolderEntryType type_from_mode(mode_t mode) {
  if (S_ISDIR(mode)) return FolderEntryType::directory;
  if (S_ISREG(mode)) return FolderEntryType::regular_file;
  if (S_ISLNK(mode)) return FolderEntryType::symlink;
  return FolderEntryType::other;
}

// The entry's own type; the listing usually knows it, and some file systems
// answer "unknown", which costs one status read without following links.
bool entry_type(const Frame& frame, const Listed& entry, const std::string& path, FolderEntryType& type) {
  switch (entry.type) {
    case DT_DIR: type = FolderEntryType::directory; return true;
    case DT_REG: type = FolderEntryType::regular_file; return true;
    case DT_LNK: type = FolderEntryType::symlink; return true;
    case DT_UNKNOWN: break;
    default: type = FolderEntryType::other; return true;
  }
  struct stat st;
  const int fd = frame.at_fd();
  const char* name = fd == AT_FDCWD ? path.c_str() : entry.name.c_str();
  if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  type = type_from_mode(st.st_mode);
  return true;
}

// Opens a folder found in `frame` without following a link in its place.
DirHandle open_child(const Frame& frame, const Listed& entry, const std::string& path) {
  const int at = frame.at_fd();
  const char* name = at == AT_FDCWD ? path.c_str() : entry.name.c_str();
  const int fd = openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return nullptr;
  DIR* dir = fdopendir(fd);
  if (!dir) close(fd);
  return DirHandle(dir);
}

void make_room(std::vector<Frame>& stack) {
  size_t open = 0;
  for (const Frame& f : stack) open += f.dir ? 1 : 0;
  if (open < kMaxOpenFolders) return;
  for (Frame& f : stack) {
    if (f.dir) {
      f.drain();
      return;
    }
  }
}

}  // namespace

void walk_folder(std::string_view root, const FolderVisitor& visit) {
  if (!is_system_path(root) || root.empty()) return;
  const std::string root_path(root);

  // The root is followed when it is a link.
  struct stat st;
  if (stat(root_path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  const FolderEntry root_entry{root_path, path_file_name(root_path).value_or(std::string_view()),
                               FolderEntryType::directory, 0};
  if (!visit(root_entry)) return;
  const int root_fd = open(root_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (root_fd < 0) return;
  DirHandle root_dir(fdopendir(root_fd));
  if (!root_dir) {
    close(root_fd);
    return;
  }

  std::vector<Frame> stack;
  stack.push_back(Frame{root_path, std::move(root_dir), {}, 0});
  Listed entry;
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (!top.next_entry(entry)) {
      stack.pop_back();
      continue;
    }
    std::string path = path_join(top.path, entry.name);
    FolderEntryType type;
    if (!entry_type(top, entry, path, type)) continue;
    const bool enter = visit(FolderEntry{path, entry.name, type, stack.size()});
    if (type != FolderEntryType::directory || !enter) continue;
    DirHandle child = open_child(top, entry, path);
    if (!child) continue;
    make_room(stack);  // `top` is not used past this point: the stack may grow
    stack.push_back(Frame{std::move(path), std::move(child), {}, 0});
  }
}

}  // namespace vallix

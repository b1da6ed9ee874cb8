// What tells one state of a file from another without reading it: replacing,
// editing, truncating or re-permitting the file changes one of these. Used to
// keep work derived from a file (a loaded model, its digest) while the file
// stays as it was.
#pragma once

#include <sys/stat.h>

#include <cstdint>

namespace vallix {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  int64_t modified = 0;  // nanoseconds
  int64_t changed = 0;   // nanoseconds, the inode's change time (permissions too)

  bool operator==(const FileIdentity&) const = default;
};

inline FileIdentity identity_of(const struct stat& st) {
  const auto ns = [](const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; };
  return FileIdentity{st.st_dev, st.st_ino, st.st_size, ns(st.st_mtim), ns(st.st_ctim)};
}

}  // namespace vallix

// A photo folder and a data folder of their own for each trash test, with
// the scan state holding a record for every photo written; and the small
// helpers the trash tests share.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "analysis/file_digest.h"
#include "core/state.h"
#include "support/env_override.h"
#include "support/temp_dir.h"
#include "support/test_app.h"

namespace vallix::testing {

inline Record record_for(const std::string& path, const std::string& preview = "") {
  Record record;
  record.photo.path = path;
  record.photo.preview = preview.empty() ? path : preview;
  return record;
}

// Anything at all at `path`, a dangling link included.
inline bool exists_no_follow(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// A folder on another file system than the temporary folder (/dev/shm), so
// that moves between the two take the copy road; removed with everything in
// it when the test ends. `path` is empty when it could not be made.
struct OtherFileSystemDir {
  OtherFileSystemDir() {
    char pattern[] = "/dev/shm/vallix-test-XXXXXX";
    if (::mkdtemp(pattern)) path = pattern;
  }
  ~OtherFileSystemDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  OtherFileSystemDir(const OtherFileSystemDir&) = delete;
  OtherFileSystemDir& operator=(const OtherFileSystemDir&) = delete;
  std::string path;
};

inline std::string sha_of(const std::string& path) {
  auto sha = file_sha256(path);
  return sha ? *sha : "missing: " + sha.error();
}

struct TrashFixture {
  // `data_root` holds the data folder: by default a folder beside the photos
  // (one file system); /dev/shm puts the trash on another file system.
  explicit TrashFixture(const std::string& data_root = "") {
    data = data_root.empty() ? photos_dir.path() + "/data" : data_root;
    env.set("XDG_DATA_HOME", data);
  }

  // Writes a photo of `bytes` (default: its name repeated) and its record.
  std::string photo(const std::string& relative, const std::string& bytes = "") {
    const std::string path =
        photos_dir.write("photos/" + relative, bytes.empty() ? "photo " + relative + std::string(4096, 'x') : bytes);
    t.app.scan_state.lock()->records.push_back(record_for(path));
    return path;
  }

  std::string trash() const { return data + "/com.vallix.app/trash"; }

  TempDir photos_dir;
  std::string data;
  EnvOverride env;
  SharedScanState& state() { return t.app.scan_state; }

  TestApp t;
};

}  // namespace vallix::testing

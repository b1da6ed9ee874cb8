// A photo folder and a data folder of their own for each trash test, with
// the scan state holding a record for every photo written.
#pragma once

#include <string>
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

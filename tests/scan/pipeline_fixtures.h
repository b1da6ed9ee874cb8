// Helpers of the scan pipeline tests: a private cache home, photo files made
// with ImageMagick, and a reader of the JPEG headers the core writes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/photo.h"
#include "support/env_override.h"
#include "support/temp_dir.h"

namespace vallix::testing {

// A temporary folder with "photos/" for the pictures and "cache/" as
// XDG_CACHE_HOME for as long as the object lives.
struct ScanHome {
  ScanHome();
  std::string photos() const { return dir / "photos"; }
  std::string previews() const { return dir / "cache/com.vallix.app/previews"; }
  std::string cache_file() const { return dir / "cache/com.vallix.app/scans/cache.json"; }
  // photos()/relative made by `convert -size WxH <pattern> <options>`; returns its path.
  std::string photo(const std::string& relative, uint32_t width, uint32_t height,
                    const std::string& pattern = "plasma:", const std::string& options = "") const;

  TempDir dir;
  EnvOverride env;
};

// A record of a photo at `path` of `size` bytes, for the files kept beside
// the scan cache, which stamp their entries with the record.
inline Record stamped_record(const std::string& path, uint64_t size) {
  Record r;
  r.photo.path = path;
  r.photo.preview = path + ".preview.jpg";
  r.photo.size = size;
  r.photo.width = 640;
  r.photo.height = 480;
  r.photo.taken = -5;
  return r;
}

// The names of the entries directly in a folder, sorted.
std::vector<std::string> folder_names(const std::string& folder);

struct JpegInfo {
  uint8_t frame_marker = 0;  // 0xC0 for baseline
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> sampling;                 // one h<<4|v byte per component
  std::vector<std::array<uint16_t, 64>> tables;  // in the file's (zigzag) order
};
JpegInfo read_jpeg_info(const std::string& bytes);

// The two standard tables scaled for `quality` as libjpeg does with baseline
// limits, in zigzag order: luminance, then chrominance.
std::array<std::array<uint16_t, 64>, 2> standard_tables(int quality);

// Lower-case hex SHA-256 of a text.
std::string sha256_hex(const std::string& text);

}  // namespace vallix::testing

// export_project's worker: the scan's findings (and, by mode, thumbnails or
// the photo files themselves) written into one project file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/expected.h"
#include "core/photo.h"
#include "core/secret.h"
#include "project/export_mode.h"
#include "project/export_selection.h"

namespace vallix::portable {

struct ExportSnapshot {
  std::vector<Record> records;
  std::vector<std::string> roots;
};

struct ExportResult {
  std::string path;
  uint64_t bytes = 0;
  uint64_t photos = 0;
  bool encrypted = false;
  SkipCounts skipped;
};

// The path the export writes for `dest`: kept when its name already has the
// extension "vallix" (any case), else with the extension set to it.
std::string export_destination(const std::string& dest);

// The whole export. The file is written under a temporary name beside the
// destination and renamed into place, replacing a file already there; a
// failed write leaves that file whole. A project that import would refuse
// (over 8 GiB) is refused before anything is written.
Expected<ExportResult> write_project(const ExportSnapshot& snapshot, const std::string& dest, ExportMode mode,
                                     uint32_t threshold, const std::string& name, const SecretText* password);

// The largest project file import opens.
inline constexpr uint64_t kMaxProjectFileBytes = uint64_t{1} << 33;

}  // namespace vallix::portable

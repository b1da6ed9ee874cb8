// export_estimate: how many photos an export in a mode would carry, roughly
// how large the file would be, and what would be left out. Reads no file;
// only asks for the size of each thumbnail.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/photo.h"
#include "project/export_mode.h"
#include "project/export_selection.h"

namespace vallix::portable {

struct ExportEstimate {
  uint64_t photos = 0;
  uint64_t bytes = 0;
  SkipCounts skipped;
};

// A fixed allowance per exported photo for its manifest entry.
inline constexpr uint64_t kEntryBytesEstimate = 340;

ExportEstimate estimate_export(const std::vector<Record>& records, const std::vector<std::string>& roots,
                               ExportMode mode);

}  // namespace vallix::portable

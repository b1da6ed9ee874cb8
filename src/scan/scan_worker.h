// The scan: every supported photo below the chosen folders becomes one
// record, reusing the scan cache for every file that has not changed, and
// the list becomes the current scan in `ScanState`.
//
// Road: roots checked -> previews folder, cache and models -> walk ->
// "scan-skipped" -> phase 1 (SHA-256 of the files whose byte size another
// file shares, the only ones that can be exact copies) -> phase 2 (analysis,
// or the cached record) -> cache saved -> commit. Both phases run on the
// data-parallel pool and keep the files' order.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/app_handle.h"
#include "core/expected.h"

namespace vallix {

// Runs the scan of `roots` for the scan holding `ticket` (from
// `Cancel::begin_scan`). Replies the number of photo files found, or "not a
// directory", "library" or "cancelled". A cancelled scan, or one that a newer
// scan has overtaken, saves what it analysed into the cache and leaves the
// current scan as it was.
Expected<uint64_t> scan_worker(AppHandle& app, std::span<const std::string> roots, uint64_t ticket);

}  // namespace vallix

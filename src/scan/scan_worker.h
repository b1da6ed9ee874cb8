// The scan: every supported photo below the chosen folders becomes one
// record, reusing the scan cache for every file that has not changed, and
// the list becomes the current scan in `ScanState`.
//
// The phases, in order:
//   1. the roots are checked ("not a directory", "library");
//   2. the scan cache is read and the face models are located in the
//      background while the folders are walked;
//   3. "scan-skipped" reports no offline file;
//   4. one metadata read per file: its size and its stamp;
//   5. progress phase 1: SHA-256 of the files whose byte size another file
//      shares, the only ones that can be exact copies;
//   6. progress phase 2: each file's cached record where it is current and
//      its previews are still there, else a fresh analysis;
//   7. the records are saved into the cache when any differs from it;
//   8. the records become the current scan.
// Phases 4 to 6 run on the data-parallel pool and keep the files' order. A
// scan stops between phases, and between files, once it is cancelled or a
// newer scan has started.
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

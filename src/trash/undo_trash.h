// Putting a trash batch back: its files to their original places, their
// records (when this run of the program trashed them) back into the scan.
#pragma once

#include <cstdint>
#include <string>

#include "core/expected.h"
#include "core/state.h"

namespace vallix {

inline constexpr const char* kNotRestoredPrefix = "not_restored:";

// The number of files moved back; "not_restored:<n>" when n files could not
// go back (they stay in the batch, named by its rewritten manifest, and their
// records stay in `trashed`; what went back stays back). An entry is dropped
// only when its stored file is truly gone (removed by hand, or never moved
// because the process stopped while trashing); any other failure to look at
// it keeps it. The batch folder is removed only when nothing is left in it,
// and never recursively. Other errors: "unknown path", "invalid batch id"
// (anything but decimal digits), the manifest's read or parse error, or the
// error of rewriting it.
Expected<uint64_t> undo_trash(SharedScanState& state, const std::string& batch_id);

}  // namespace vallix

// Deleting every listed batch of the trash for good.
#pragma once

#include <cstdint>

#include "core/expected.h"
#include "core/state.h"

namespace vallix {

// Deletes the batches that list_trash shows, newest first, and then forgets
// every trashed record. Replies the sum of the listed batches' bytes. The
// first batch that cannot be deleted stops the work with the operating
// system's text; `trashed` is then left as it is.
Expected<uint64_t> empty_trash(SharedScanState& state);

}  // namespace vallix

// The consistency of a manifest with itself and with the blobs its file
// holds, checked before a manifest is written and before an opened one is
// used: every relative path portable, every index pointing at something that
// exists, no blob claimed twice.
#pragma once

#include <cstdint>

#include "core/expected.h"
#include "project/manifest.h"

namespace vallix::container {

// Success, or the first finding: kind 6 for a path, kind 8 for the rest.
// On reading, roots must also be absolute texts without NUL (kind 8): an
// imported root becomes the folder of a photo path on this machine.
Expected<void> check_manifest(const Manifest& manifest, uint32_t blob_count);

}  // namespace vallix::container

// The regroup: the groups of the current scan (or of its chosen days), with
// their suggestions, in group order, and on request the photos with their
// bad-shot scores.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/app_handle.h"
#include "grouping/photo_group.h"
#include "grouping/regroup_passes.h"

namespace vallix {

// Holds the `ScanState` lock from start to end, so each result comes from one
// consistent state of the scan and of the grouping caches. Steps: the day
// filter (none when `days` is absent or empty; positions then count in the
// filtered list), group formation, then on the model road the embedding pass,
// verification with turned embeddings, the content pass, keeping what it
// computed anew for later runs, and pixel refinement, or without the model
// verification with the cached embeddings and pixel refinement; finally group
// order and the total of reclaimable bytes over the final groups. No failure
// of its own.
RegroupResult regroup_worker(AppHandle& app, uint32_t threshold, std::optional<std::vector<std::string>> days,
                             bool with_photos, const RegroupPasses& passes = default_regroup_passes());

}  // namespace vallix

// The files of the last scan whose content is not stored locally. On this
// platform every file is local and the list is always empty; the commands
// still walk a non-empty list as they would elsewhere.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/app_handle.h"
#include "core/expected.h"

namespace vallix {

struct OfflineSummary {
  uint64_t count = 0;
  uint64_t bytes = 0;
};

inline constexpr uint64_t kDownloadBatch = 40;

// Counts the paths of `offline` and sums the sizes of those that exist (links followed).
OfflineSummary offline_summary(AppHandle& app);
std::string offline_summary_json(const OfflineSummary& summary);

// Steps through the offline list in batches of 40, reading the cancel flag
// (through `cancelled`, normally app.cancel) before each batch and once after
// the last; replies the list's length or "cancelled".
Expected<uint64_t> download_offline(AppHandle& app, const std::function<bool()>& cancelled);

}  // namespace vallix

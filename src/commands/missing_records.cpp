/*
 * Compares the paths as exact text with the records marked missing, under the scan lock
 * throughout; no match, or no paths, succeeds.
 */
#include "commands/missing_records.h"

namespace vallix {

Expected<void> refuse_missing(AppHandle& app, const std::vector<std::string>& paths) {
  auto state = app.scan_state.lock();
  for (const Record& record : state->records) {
    if (!record.photo.missing) continue;
    for (const std::string& path : paths)
      if (path == record.photo.path) return fail(path + ": the photo is missing");
  }
  return {};
}

}  // namespace vallix

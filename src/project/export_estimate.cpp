// Export estimate. See export_estimate.h.
#include "project/export_estimate.h"

#include <sys/stat.h>

#include "core/path_text.h"

namespace vallix::portable {

// Adds up the export in one pass over the records that select_for_export accepts. Each counts 340
// bytes; outside project mode its thumbnail's size is added, and in originals mode photo.size too,
// unless the photo is missing. A 20000-byte thumbnail and a 3000000-byte original make 3020340.
ExportEstimate estimate_export(const std::vector<Record>& records, const std::vector<std::string>& roots,
                               ExportMode mode) {
  ExportEstimate estimate;
  for (const Record& record : records) {
    if (!select_for_export(record.photo, roots, estimate.skipped)) continue;
    ++estimate.photos;
    estimate.bytes += kEntryBytesEstimate;
    if (mode == ExportMode::project) continue;
    // The same files the export would carry: none for a missing photo.
    if (const auto source = thumbnail_source(record.photo)) {
      struct stat st;
      // A thumbnail that cannot be examined adds nothing, and the photo still counts.
      if (is_system_path(*source) && ::stat(source->c_str(), &st) == 0)
        estimate.bytes += static_cast<uint64_t>(st.st_size);
    }
    if (mode == ExportMode::originals && !record.photo.missing) estimate.bytes += record.photo.size;
  }
  return estimate;
}

}  // namespace vallix::portable

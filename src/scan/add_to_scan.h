// Bringing one new or changed photo file into the current scan without a
// rescan, for instance a copy the page has just saved beside a photo.
#pragma once

#include <optional>
#include <string>

#include "core/app_handle.h"
#include "core/photo.h"

namespace vallix {

// Analyses the file as a scan would and puts its record in place of the
// record of the same path (keeping its position) or at the end of the
// records; the grouping caches forget the path, and the scan cache gets the
// new entry. None (the page's null) when the file is not admitted: not a
// regular file, not a supported photo name, outside the scanned folders or
// inside a library package, or the folders were replaced meanwhile.
std::optional<Photo> add_to_scan_worker(AppHandle& app, const std::string& path);

}  // namespace vallix

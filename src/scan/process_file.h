// One photo file made into its complete record: analysis, preview and
// thumbnail files in the previews folder, and the metadata probe.
//
// The scan runs this for every file without a usable cache entry, add_to_scan
// for its one file and the pictures-folder day view without models.
#pragma once

#include <optional>
#include <string>

#include "analysis/face_measurements.h"
#include "core/photo.h"
#include "scan/metadata_probe.h"

namespace vallix {

// Never fails: a fault while the file is analysed (out of memory included)
// leaves the record with the probe data alone. `preview` is the grid file when the file has one, else the
// photo's own path text; `thumb` is the thumbnail file, absent without a
// previews folder or when the file does not decode. A rendered file that
// already exists is not written again; one that cannot be written is still
// named (the next scan finds it missing and analyses the file again).
// The file is opened and its EXIF block parsed once for the analysis and
// the probe; `facts`, when given, is the caller's own metadata read of the
// file, which is then not read again.
Record process_file(const std::string& path, const FaceModels* models, const std::optional<std::string>& previews,
                    std::optional<std::string> sha, const FileFacts* facts = nullptr);

}  // namespace vallix

// The photo record of one file from what can be learnt without decoding it
// (size, dates, header dimensions, EXIF camera and position, format and kind),
// joined with what the file's analysis produced.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/photo.h"
#include "scan/analysis_result.h"

namespace vallix {

// Builds the `Photo` of path. Never fails: each piece that cannot be read
// takes its default (size 0, 0 x 0, modification time 0, no position).
//   width, height: the analysis's dims, else the header size probe, else 0 x 0;
//   taken: the analysis's raw_taken, else the EXIF date taken, else the modification time;
//   lat, lon: the EXIF GPS position, both or neither;
//   device: the EXIF camera model text;
//   format: the extension upper-cased ("" without one); kind: the same for RAW files.
Photo probe_file(const std::string& path, const AnalysisResult& analysis, const std::string& preview);

}  // namespace vallix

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

struct ExifData;
struct ExifEntry;

// Builds the `Photo` of path. Never fails: each piece that cannot be read
// takes its default (size 0, 0 x 0, modification time 0, no position).
//   width, height: the analysis's dims, else the header size probe, else 0 x 0;
//   taken: the analysis's raw_taken, else exif_taken(path, modification time);
//   lat, lon: the EXIF GPS position, both or neither;
//   device: the EXIF camera model text;
//   format: the extension upper-cased ("" without one); kind: the same for RAW files.
Photo probe_file(const std::string& path, const AnalysisResult& analysis, const std::string& preview);

// The EXIF DateTimeOriginal of the file in seconds since 1970 (the recorded
// wall-clock time counted as UTC), or the fallback.
int64_t exif_taken(const std::string& path, int64_t fallback);

// One GPS coordinate in decimal degrees from the GPS directory: the value tag
// must be RATIONAL with at least three values, combined as
// (degrees + minutes / 60) + seconds / 3600; a non-finite result is absent.
// The coordinate is negated when the reference tag's ASCII text is exactly the
// negative letter ("S" or "W"; a lower-case letter does not count).
std::optional<double> exif_gps_coordinate(const ExifData& exif, uint16_t value_tag, uint16_t reference_tag,
                                          char negative_letter);

// The camera model (tag 272 of the primary image) as the record shows it:
// the value's display text with leading and trailing double quotes, then
// white space, removed; absent when nothing is left. Of an ASCII value padded
// into several NUL-separated strings only the first non-empty string counts.
std::optional<std::string> exif_camera_model(const ExifData& exif);

// The display text of an EXIF value: each ASCII string in double quotes with
// '"' and '\' escaped and bytes outside 0x20-0x7E written \xNN; other types as
// their values in decimal (rationals n/d); several values separated by ", ".
std::string exif_display_text(const ExifEntry& entry);

}  // namespace vallix

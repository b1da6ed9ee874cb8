// The facts a photo's EXIF block gives the rest of the system: when it was
// taken, where, and with which camera, read by the bounded EXIF reader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vallix {

struct ExifData;
struct ExifEntry;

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

// What the scan takes from a photo's EXIF block, parsed once per photo and
// handed to every step that needs it.
struct ExifFacts {
  uint16_t orientation = 1;      // exif_orientation: 1 when absent
  std::optional<int64_t> taken;  // exif_date_taken
  // The GPS position: both or neither, and neither for (0, 0) or a latitude
  // or longitude out of range (a camera without a fix writes such values).
  std::optional<double> lat;
  std::optional<double> lon;
  std::optional<std::string> device;  // exif_camera_model
};

ExifFacts exif_facts(const ExifData& exif);

}  // namespace vallix

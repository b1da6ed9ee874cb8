// The photo record of one file from what can be learnt without decoding it
// (size, dates, header dimensions, EXIF camera and position, format and kind),
// joined with what the file's analysis produced.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/photo.h"
#include "scan/analysis_result.h"
#include "scan/photo_read.h"

namespace vallix {

// What one metadata read of a file tells the record.
struct FileFacts {
  uint64_t size = 0;
  int64_t modified = 0;  // whole seconds since 1970; 0 for a time before it
};

FileFacts file_facts(const struct stat& st);
// The same read by path: size 0 and modification time 0 when the file cannot
// be stat'ed.
FileFacts file_facts(const std::string& path);

// Builds the `Photo` of a file from what the scan already read of it: its
// metadata (`facts`), the opened file and its EXIF facts (`photo`), and its
// analysis. Never fails: each piece that cannot be read takes its default
// (0 x 0, no position).
//   width, height: the analysis's dims, else the header size probe, else 0 x 0;
//   taken: the analysis's raw_taken, else the EXIF date taken, else the modification time;
//   lat, lon: the EXIF GPS position, both or neither;
//   device: the EXIF camera model text;
//   format: the extension upper-cased ("" without one); kind: the same for RAW files.
Photo probe_photo(PhotoRead& photo, const FileFacts& facts, const AnalysisResult& analysis, const std::string& preview);

// The same for a file the caller has not read: it is stat'ed and read here
// (size 0 and modification time 0 when it cannot be stat'ed).
Photo probe_file(const std::string& path, const AnalysisResult& analysis, const std::string& preview);

}  // namespace vallix

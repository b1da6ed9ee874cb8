// The content pass's results kept on disk beside the scan cache: the photos
// it has examined, each with its stamp, and the matches among them as pairs
// of those photos.
//
// Only photos examined together are kept together: a regroup examines each
// new photo against every scanned one, so any two photos of the file were
// compared, and a later run that takes the file in needs to examine only the
// photos it lacks. Both directions of the conversion between the file and
// `ScanState::content_results` live here, so a change of how the results are
// held in memory touches this file alone.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/content_results.h"
#include "core/photo.h"

namespace vallix {

// The examined photos of `content` that are among `records` with the stamps
// they were examined on (in scan order), except those examined `apart`, and
// the matches between two of them (in the order found), as a file's bytes
// for the model `model_id`.
std::string content_matches_file_bytes(const ContentResults& content, const std::unordered_set<std::string>& apart,
                                       const std::vector<Record>& records, std::string_view model_id);

// The examined photos and matches of such a file, or none when it is faulty,
// of another kind or of another model.
ContentResults parse_content_matches_file(std::string_view file, std::string_view model_id);

// What of `content` holds for `records`: the examined photos scanned with the
// stamps they were examined on, and the matches between two of them.
ContentResults content_matches_holding(ContentResults content, const std::vector<Record>& records);

}  // namespace vallix

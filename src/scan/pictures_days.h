// Day views of a folder that has not been scanned (the pictures folder,
// which stands in for a photo library here): the days it holds and the photo
// records of one day. Nothing enters the scan state; the thumbnails and
// previews written on the way are shared with later scans.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/expected.h"
#include "core/photo.h"
#include "scan/day_summary.h"

namespace vallix {

// The days among `only_dates` on which photos of the folder were taken (EXIF
// date, else modification time), sorted by key, each with up to four cover
// thumbnails. "not a directory" when the folder is missing or no folder.
// Folders inside any of `leave_out` (the scanned folders) are not walked: their
// photos are already in the scan.
Expected<std::vector<DayRecord>> photos_days(const std::string& folder, const std::vector<std::string>& only_dates,
                                             std::span<const std::string> leave_out = {});

// The photo records of the folder's photos taken on `date` (compared byte for
// byte with the day key), in walk order, analysed without the face models.
// Folders inside any of `leave_out` are not walked, as for photos_days.
Expected<std::vector<Photo>> photos_day_detail(const std::string& folder, const std::string& date,
                                               std::span<const std::string> leave_out = {});

}  // namespace vallix

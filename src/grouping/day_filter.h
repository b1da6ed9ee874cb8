// The regroup's day filter: the records whose photos were taken on chosen
// local calendar days.
#pragma once

#include <vector>

#include "core/photo.h"
#include "scan/day_set.h"

namespace vallix {

// Copies of the records whose `local_day_key` of `taken` is in `days`, in
// order. A photo whose day cannot be told has the empty key, which no day
// text the page sends selects.
std::vector<Record> photos_on_days(const std::vector<Record>& records, const DaySet& days);

}  // namespace vallix

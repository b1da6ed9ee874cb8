/*
 * Walks the records once and copies those whose local day key is in the set, leaving the input
 * untouched.
 */
#include "grouping/day_filter.h"

#include "scan/day_key.h"

namespace vallix {

std::vector<Record> photos_on_days(const std::vector<Record>& records, const DaySet& days) {
  std::vector<Record> out;
  for (const Record& r : records)
    if (days.contains(local_day_key(r.photo.taken))) out.push_back(r);
  return out;
}

}  // namespace vallix

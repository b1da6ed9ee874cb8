#include "grouping/day_filter.h"

#include "scan/day_key.h"

namespace vallix {

std::vector<Record> photos_on_days(const std::vector<Record>& records, const DaySet& days) {
  std::vector<Record> out;
  for (const Record& r : records) {
    const std::string key = local_day_key(r.photo.taken);
    if (!key.empty() && days.contains(key)) out.push_back(r);
  }
  return out;
}

}  // namespace vallix

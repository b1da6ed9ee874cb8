/*
 * Groups the scan's non-library records by local day in one pass, sorts the days, and writes day
 * lists as JSON.
 */
#include "scan/day_summary.h"

#include <algorithm>
#include <unordered_map>

#include "core/json/json_writer.h"
#include "core/photo_json.h"
#include "scan/day_key.h"

namespace vallix {

std::string day_list_json(const std::vector<DayRecord>& days) {
  std::string out;
  JsonWriter w(out);
  w.begin_array();
  for (const DayRecord& day : days) {
    w.begin_object().key("key").string(day.key).key("count").u64(day.count).key("bytes").u64(day.bytes);
    w.key("covers").begin_array();
    for (const std::string& cover : day.covers) w.string(cover);
    w.end_array().end_object();
  }
  w.end_array();
  return out;
}

std::vector<DayRecord> scan_days(const ScanState& state) {
  std::vector<DayRecord> days;
  std::unordered_map<std::string, size_t> index;
  for (const Record& record : state.records) {
    const Photo& photo = record.photo;
    if (photo.library) continue;
    // Photos whose time has no calendar day share the empty key and form one record, sorted first.
    std::string key = local_day_key(photo.taken);
    // The map holds positions, since push_back may move the records; try_emplace copies the key,
    // leaving it intact for the move below.
    auto [it, added] = index.try_emplace(key, days.size());
    if (added) days.push_back(DayRecord{std::move(key), 0, 0, {}});
    DayRecord& day = days[it->second];
    day.count += 1;
    day.bytes += photo.size;
    if (day.covers.size() < kMaxCovers) day.covers.push_back(photo.thumb ? *photo.thumb : photo.preview);
  }
  // Sorting comes last because it makes the positions in the index stale.
  std::sort(days.begin(), days.end(), [](const DayRecord& a, const DayRecord& b) { return a.key < b.key; });
  return days;
}

}  // namespace vallix

// Day summaries: the photos of one local calendar day, for the day views.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/photo.h"
#include "core/state.h"

namespace vallix {

struct DayRecord {
  std::string key;
  uint64_t count = 0;
  uint64_t bytes = 0;
  std::vector<std::string> covers;  // at most four, in the order their photos were met

  bool operator==(const DayRecord&) const = default;
};

inline constexpr size_t kMaxCovers = 4;

// The JSON array of day records: [{"key":..,"count":..,"bytes":..,"covers":[..]},..]
std::string day_list_json(const std::vector<DayRecord>& days);

// The days of the current scan's records, skipping library photos, sorted by
// key. Each cover is a photo's thumbnail, else its preview.
std::vector<DayRecord> scan_days(const ScanState& state);

}  // namespace vallix

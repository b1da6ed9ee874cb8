// One group of photos that belong together, and the reply of a regroup.
//
// Member positions are positions in the list of photos the regroup considered
// (all scanned records, or those of the chosen days), never paths. `kind` and
// `reason` point at the fixed texts below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/photo.h"

namespace vallix {

inline constexpr std::string_view kKindExact = "exact";
inline constexpr std::string_view kKindSimilar = "similar";
inline constexpr std::string_view kKindPair = "pair";
inline constexpr std::string_view kKindContent = "content";

inline constexpr std::string_view kReasonCopy = "copy";
inline constexpr std::string_view kReasonLibrary = "library";
inline constexpr std::string_view kReasonRaw = "raw";
inline constexpr std::string_view kReasonPixels = "pixels";
inline constexpr std::string_view kReasonSharp = "sharp";
inline constexpr std::string_view kReasonRecent = "recent";
inline constexpr std::string_view kReasonOriginal = "original";

struct PhotoGroup {
  std::vector<size_t> indices;  // member positions
  size_t suggested = 0;         // a position within `indices`: the member to keep
  std::string_view kind;
  uint32_t similarity = 0;  // 0 to 100
  std::optional<std::string_view> reason;

  bool operator==(const PhotoGroup&) const = default;
};

struct RegroupResult {
  std::vector<Photo> photos;  // empty unless the photos were asked for
  std::vector<PhotoGroup> groups;
  uint64_t reclaimable_bytes = 0;
  uint64_t total_files = 0;  // the number of considered photos, also when `photos` is empty
};

// The bytes that trashing every member but the suggested one would free.
uint64_t reclaimable_bytes(const PhotoGroup& group, const std::vector<Record>& records);

// Puts the groups in group order: most reclaimable bytes first; equal amounts
// by their lowest member position, so one input always gives one order.
// Returns the sum of the groups' reclaimable bytes.
uint64_t order_groups(std::vector<PhotoGroup>& groups, const std::vector<Record>& records);

}  // namespace vallix

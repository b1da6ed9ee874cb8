/*
 * Totals the bytes each group would free and orders the groups by small keys, so that the groups
 * themselves move only once, after the sort.
 */
#include "grouping/photo_group.h"

#include <algorithm>
#include <limits>

namespace vallix {

uint64_t reclaimable_bytes(const PhotoGroup& group, const std::vector<Record>& records) {
  uint64_t bytes = 0;
  // `suggested` is compared with the place in `indices`, not with the record position: sizes 5, 3,
  // 4 with `suggested` 1 give 9.
  for (size_t i = 0; i < group.indices.size(); ++i)
    if (i != group.suggested) bytes += records[group.indices[i]].photo.size;
  return bytes;
}

uint64_t order_groups(std::vector<PhotoGroup>& groups, const std::vector<Record>& records) {
  struct Key {
    uint64_t bytes;
    size_t lowest;
    size_t at;
  };
  std::vector<Key> keys(groups.size());
  uint64_t total = 0;
  for (size_t g = 0; g < groups.size(); ++g) {
    const PhotoGroup& group = groups[g];
    // An empty group has no minimum to dereference; it gets the largest value and sorts last among
    // groups of equal bytes.
    const size_t lowest = group.indices.empty()
                              ? std::numeric_limits<size_t>::max()
                              : *std::min_element(group.indices.begin(), group.indices.end());
    keys[g] = {reclaimable_bytes(group, records), lowest, g};
    total += keys[g].bytes;
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.bytes != b.bytes) return a.bytes > b.bytes;
    return a.lowest < b.lowest;
  });
  std::vector<PhotoGroup> ordered;
  ordered.reserve(groups.size());
  for (const Key& k : keys) ordered.push_back(std::move(groups[k.at]));
  groups = std::move(ordered);
  return total;
}

}  // namespace vallix

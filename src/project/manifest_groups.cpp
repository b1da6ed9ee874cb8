// Manifest groups. See manifest_groups.h.
#include "project/manifest_groups.h"

namespace vallix::portable {

// Translates scan groups into manifest groups by looking up each photo's path in entry_of, then
// marks the entries that lose out in their group. The marking works on the finished groups, so a
// dropped group leaves its photo's flag alone.
std::vector<container::Group> manifest_groups(const RegroupResult& grouping,
                                              const std::unordered_map<std::string, uint32_t>& entry_of,
                                              std::vector<container::Entry>& entries) {
  std::vector<container::Group> groups;
  for (const PhotoGroup& group : grouping.groups) {
    container::Group out;
    for (size_t position = 0; position < group.indices.size(); ++position) {
      const auto found = entry_of.find(grouping.photos[group.indices[position]].path);
      if (found == entry_of.end()) continue;
      // Taken before the push, the size is the position this photo is about to get: with the first
      // of three photos left out, suggested 2 becomes 1.
      if (position == group.suggested) out.suggested = static_cast<uint32_t>(out.members.size());
      out.members.push_back(found->second);
    }
    if (out.members.size() < 2) continue;
    out.kind = std::string(group.kind);
    groups.push_back(std::move(out));
  }
  for (const container::Group& group : groups)
    for (size_t position = 0; position < group.members.size(); ++position)
      if (position != group.suggested) entries[group.members[position]].kept = false;
  return groups;
}

}  // namespace vallix::portable

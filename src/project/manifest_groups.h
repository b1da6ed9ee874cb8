// The duplicate groups of a manifest: the grouping of the whole scan,
// narrowed to the photos that became entries.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "grouping/photo_group.h"
#include "project/manifest.h"

namespace vallix::portable {

// For each group of `grouping` in order: its members that are entries (found
// by path in `entry_of`), `suggested` the position the suggested photo takes
// among them (0 when it is not an entry); groups left with fewer than two
// members are dropped. Every member of a kept group but the suggested one
// gets `kept` false in `entries`.
std::vector<container::Group> manifest_groups(const RegroupResult& grouping,
                                              const std::unordered_map<std::string, uint32_t>& entry_of,
                                              std::vector<container::Entry>& entries);

}  // namespace vallix::portable

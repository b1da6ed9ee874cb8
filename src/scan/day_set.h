// A set of day keys ("%Y-%m-%d", see day_key.h), as the regroup day filter and
// the day summaries of a pictures folder hold the days the page asked for.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace vallix {

using DaySet = std::unordered_set<std::string>;

// The texts of `days` as a set: duplicates collapse, texts compare byte for
// byte. An empty list gives an empty set.
DaySet day_set(std::vector<std::string> days);

}  // namespace vallix

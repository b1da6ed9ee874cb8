/*
 * Moves the day texts into a hash set, which drops duplicates.
 */
#include "scan/day_set.h"

#include <iterator>

namespace vallix {

DaySet day_set(std::vector<std::string> days) {
  return DaySet(std::make_move_iterator(days.begin()), std::make_move_iterator(days.end()));
}

}  // namespace vallix

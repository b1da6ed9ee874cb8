// The copy-name rule: "IMG_7 (1).jpg" and "IMG_7 (no metadata) 2.jpg" are
// named as copies of "IMG_7.jpg" in the same folder. A copy name is never
// suggested for keeping while the photo it names is in the same group.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/photo.h"

namespace vallix {

// True when `a` is named as a copy of `b`: both in the same folder (compared
// component by component), both last components plain names with valid UTF-8
// stems, and a's stem is b's stem followed by " (" and a rest that, without
// its trailing ASCII digits and then one trailing space, is longer than one
// byte and ends with ")". Case-sensitive; extensions play no part.
bool is_copy_name(std::string_view a, std::string_view b);

// For each member, whether its path is a copy name of another member's path.
// Linear in the members (each stem is looked up by its " (" prefixes), so a
// group of thousands costs no more than a walk over it.
std::vector<bool> copy_name_flags(const std::vector<Record>& records, std::span<const size_t> members);

// The copy names among one set of members, read once, for flags over any
// subset of them without reading a path again (member verification asks for
// each of a shrinking group's iterations).
class CopyNameIndex {
 public:
  CopyNameIndex(const std::vector<Record>& records, std::span<const size_t> members);

  // For each entry of `subset` (positions within the members), whether its
  // path is a copy name of another path of the subset: copy_name_flags of
  // those members.
  std::vector<bool> flags(std::span<const size_t> subset) const;

  // How many members of a subset bear each name, kept up to date with
  // leave() as the subset shrinks, so that is_copy() asks about one member
  // without counting the subset again.
  std::vector<uint32_t> name_counts(std::span<const size_t> subset) const;
  void leave(size_t member, std::vector<uint32_t>& counts) const;
  // Whether the member's path is a copy name of a path of the counted subset.
  bool is_copy(size_t member, const std::vector<uint32_t>& counts) const;

 private:
  static constexpr uint32_t kNoName = static_cast<uint32_t>(-1);
  std::vector<uint32_t> name_;                    // per member: its folder and stem, numbered
  std::vector<std::vector<uint32_t>> originals_;  // per member: the numbers of the names it copies
  size_t names_ = 0;
};

}  // namespace vallix

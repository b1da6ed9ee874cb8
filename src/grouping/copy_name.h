// The copy-name rule: "IMG_7 (1).jpg" and "IMG_7 (no metadata) 2.jpg" are
// named as copies of "IMG_7.jpg" in the same folder. A copy name is never
// suggested for keeping while the photo it names is in the same group.
#pragma once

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

}  // namespace vallix

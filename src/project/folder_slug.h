// The restore folder's name for a project name.
#pragma once

#include <string>
#include <string_view>

namespace vallix::portable {

// ASCII letters in lower case and digits kept; every run of other
// characters one "-"; no "-" at either end; at most 48 characters;
// "project" when nothing is left.
std::string folder_slug(std::string_view name);

}  // namespace vallix::portable

// The user's pictures folder, which stands in for a photo library here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vallix {

// XDG_PICTURES_DIR from the text of a user-dirs.dirs file, "$HOME" expanded
// with `home`; none when the file names no absolute folder.
std::optional<std::string> parse_pictures_dir(std::string_view user_dirs_text, const std::string& home);

// The pictures folder named in <config home>/user-dirs.dirs when that folder
// exists; none otherwise (there is no fallback to a folder of the home).
std::optional<std::string> default_pictures_folder();

}  // namespace vallix

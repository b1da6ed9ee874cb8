// The naming rule for copies saved beside a photo (a copy without metadata,
// a filtered or cropped copy): "<stem> (<label>).<ext>", or when that is
// taken "<stem> (<label>) <n>.<ext>" for n = 2 ... 999. Each name is created
// exclusively, so a copy never replaces anything, also when another program
// or another save creates the same name at the same moment.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/expected.h"

namespace vallix {

inline constexpr const char* kNoFolder = "no folder";
inline constexpr const char* kNoFreeFileName = "no free file name";

// The label as it goes into a name: control characters (U+0000-U+001F,
// U+007F-U+009F) and / \ : * ? " < > | become spaces, Unicode white space is
// trimmed from both ends, and an empty result becomes "filter".
std::string copy_label(std::string_view label);

// The name's stem from the photo path: its file name without the last
// extension (a leading dot does not start one); "photo" when the path has no
// ordinary file name or the stem is not UTF-8.
std::string copy_stem(std::string_view photo_path);

// Creates the first free name in the photo's folder and writes `bytes` to
// it; returns its path. Errors: "no folder" (the path has no parent), "no free
// file name" (all 999 names exist), or the operating system's text of a
// failed creation or write. A failed write removes the partial file.
Expected<std::string> save_copy_next_to(const std::string& photo_path, std::string_view label,
                                        std::string_view extension, std::span<const uint8_t> bytes);

}  // namespace vallix

// The LUT library: the ".cube" files the user imported, in the "luts" folder
// of the application data folder. The page names a LUT by its id, "lut:"
// followed by the file name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.h"

namespace vallix {

// One library LUT as the page sees it.
struct LutEntry {
  std::string id;    // "lut:" + file name
  std::string name;  // the file name without ".cube"

  bool operator==(const LutEntry&) const = default;
};

// The largest LUT file that is read at all (128 MiB).
inline constexpr uint64_t kMaxLutFileSize = 134217728;
inline constexpr const char* kLutTooLarge = "file too large for a LUT";
inline constexpr const char* kNotALut = "not a LUT";
inline constexpr const char* kNotText = "not a text file";

// <data folder>/com.vallix.app/luts, not created; "unknown path" without a
// data folder.
Expected<std::string> luts_dir();

LutEntry lut_entry(std::string_view file_name);

// {"id":...,"name":...}, and the list as a JSON array without white space.
std::string lut_entry_json(const LutEntry& entry);
std::string lut_list_json(const std::vector<LutEntry>& entries);

namespace lut {

// The file the id names inside `folder`, without touching the disk; none
// unless the id is "lut:" + one plain file name of at least 5 bytes that ends
// with ".cube", does not begin with "." and holds none of "/", "\" and ":".
std::optional<std::string> path_for_id(const std::string& folder, std::string_view id);

// The library's entries (UTF-8 names ending with ".cube", not hidden), sorted
// by their lower-cased names, equal ones in listing order. Empty when the
// folder cannot be read.
std::vector<LutEntry> list(const std::string& folder);

// Deletes the file the id names: "not a LUT" for an invalid id, else the
// operating system's text on failure.
Expected<void> remove(const std::string& folder, std::string_view id);

}  // namespace lut
}  // namespace vallix

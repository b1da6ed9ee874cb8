// Which scan records an export carries, and why the others are left out.
// The export and its estimate classify records by the same rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json/json_writer.h"
#include "core/photo.h"

namespace vallix::portable {

struct SkipCounts {
  uint64_t library = 0;
  uint64_t unsafe_name = 0;
  uint64_t outside_roots = 0;
};

// The root that covers `path` component by component (the longest root
// text; the earlier root on a tie; never an empty root) and the rest of the
// path joined with "/". None when no root covers it, when the path is the
// root itself, or when the rest holds "." or "..".
std::optional<std::pair<uint32_t, std::string>> relative_to_roots(std::string_view path,
                                                                  const std::vector<std::string>& roots);

// Classifies one record in the order library, outside the roots, unsafe
// name: counts a left-out record in `skipped` and returns none, or returns
// the root index and relative path of a record the export carries.
std::optional<std::pair<uint32_t, std::string>> select_for_export(const Photo& photo,
                                                                  const std::vector<std::string>& roots,
                                                                  SkipCounts& skipped);

// The file an export takes a photo's thumbnail blob from: its thumbnail,
// else its preview. None for a photo whose file was missing at import: the
// export never reads at paths a project file named.
std::optional<std::string> thumbnail_source(const Photo& photo);

// Writes the member "skipped" of a reply object.
void serialize_skipped(JsonWriter& w, const SkipCounts& skipped);

}  // namespace vallix::portable

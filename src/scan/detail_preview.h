// Full-size renditions for the detail view of photos the web view cannot
// show itself: a RAW file's largest embedded JPEG ("embed") and a HEIF file's
// full decode ("full"), both upright, as quality-92 JPEGs in the previews
// folder. A rendition is made once per version of the photo (its name
// follows the photo's path, time and size) and appears complete or not at all.
#pragma once

#include <cstdint>
#include <string>

#include "core/expected.h"

namespace vallix {

// The file the detail view should show: the path itself, exactly as sent,
// for every other kind of file and when there is no previews folder; else
// the rendition's path. Errors: "no embedded rendition", "could not decode",
// or the system's or decoder's text.
Expected<std::string> detail_preview_worker(const std::string& path);

// The rendition of the RAW or HEIF photo at `path` in `previews`, made unless
// it exists.
Expected<std::string> render_detail_preview(const std::string& previews, const std::string& path);

// How many renditions this process has decoded (for the tests of reuse).
uint64_t detail_renderings_count();

}  // namespace vallix

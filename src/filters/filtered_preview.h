// Filtered previews for the viewer: a photo through a preset or a LUT,
// reduced to fit a size, as a JPEG in the previews cache folder.
//
// The file is named by the photo's path, modification time and size, the
// filter (with a digest of the preset table or of the LUT's bytes) and the
// size, so a repeated request returns the existing file without decoding
// anything, and any change of photo, table, LUT or size makes a new name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/expected.h"
#include "filters/resolved_filter.h"

namespace vallix {

class AppHandle;

// Quality of a preview that was reduced, and of one shown at its own size.
inline constexpr int kReducedPreviewQuality = 88;
inline constexpr int kFullPreviewQuality = 92;

// The preview of `file` through the filter id, at most `max` pixels on its
// longer side. Errors: "no cache folder" (checked first), the texts of
// `resolve_filter`, of the decoder, of the JPEG encoder and of the file system.
Expected<std::string> filter_preview_worker(const AppHandle& app, const std::string& file, std::string_view filter,
                                            uint32_t max);

namespace filters {

// Renders (or finds) the preview in `previews`; `variant` names the filter.
// The reply is the file's path as text.
Expected<std::string> render_filter_preview(const std::string& previews, const std::string& file, uint32_t max,
                                            const ResolvedFilter& filter, const std::string& variant);

// How many previews were rendered (decoded) by this process.
uint64_t filter_preview_renderings();

}  // namespace filters
}  // namespace vallix

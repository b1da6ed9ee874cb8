// Pixel refinement's verdicts kept on disk beside the scan cache. Measuring a
// pair decodes both photos at full size, which makes the first regroup after
// the application starts take seconds that every later regroup skips; with
// the verdicts of earlier runs at hand, the first regroup after a scan of a
// known library measures only the pairs that are new.
//
// Every verdict carries the stamps of both photos as they were measured
// (core/record_stamp.h), so a verdict read back counts only while both
// photos' records are unchanged. Any fault in the file gives no verdicts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.h"
#include "core/state.h"

namespace vallix {

using PixelVerdicts = decltype(ScanState::pixel_cache);

// "pixel_verdicts.json" beside the scan cache file `scan_cache`.
std::optional<std::string> pixel_verdicts_path(const std::optional<std::string>& scan_cache);

// The verdicts in the file, or none when it is missing or unreadable.
PixelVerdicts load_pixel_verdicts(const std::optional<std::string>& path);

// The verdicts whose two photos are both among `records` with the stamps they
// were measured on, as the file's text; and the reading of such a text.
std::string pixel_verdicts_json(const PixelVerdicts& verdicts, const std::vector<Record>& records);
Expected<PixelVerdicts> parse_pixel_verdicts(std::string_view text);

// Replaces the file with the verdicts that hold for `records`: photos no
// longer scanned, or changed since, leave the file, so it stays the size of
// the current library's verdicts. Failures leave the old file and are not
// reported.
void save_pixel_verdicts(const std::optional<std::string>& path, const PixelVerdicts& verdicts,
                         const std::vector<Record>& records);

}  // namespace vallix

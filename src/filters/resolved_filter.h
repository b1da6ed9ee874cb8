// A filter id turned into what the colour engine needs: a built-in preset
// (with the face detector for the flash preset) or a loaded library LUT.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "analysis/session_pool.h"
#include "core/expected.h"
#include "filters/cube_reader.h"
#include "filters/presets.h"

namespace vallix {

class AppHandle;

struct ResolvedFilter {
  const Filter* preset = nullptr;  // none for a LUT
  SharedLut lut;                   // none for a preset
  std::string lut_digest;          // empty for a preset
  SharedSessionPool faces;         // the flash preset's face detector, when installed
};

inline constexpr const char* kUnknownFilter = "unknown filter";

// An id starting with the bytes "lut:" is loaded from the LUT library
// (errors: "unknown path" and the loader's texts); any other must name a
// preset exactly ("unknown filter").
Expected<ResolvedFilter> resolve_filter(const AppHandle& app, std::string_view id);

namespace filters {

// The filter's part of a preview's cache name: "lut-" + the LUT's digest, or
// the preset id, "-" and the preset table's digest.
std::string variant_text(const ResolvedFilter& filter);

// The colour engine with the resolved filter.
void apply_filter(std::span<uint8_t> pixels, uint32_t width, uint32_t height, uint32_t channels,
                  const ResolvedFilter& filter);

}  // namespace filters
}  // namespace vallix

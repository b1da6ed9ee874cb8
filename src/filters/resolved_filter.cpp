/*
 * Looks a filter up once by id, then lets callers name and apply the result without knowing its
 * kind. Resolving fills either the LUT with its digest or the preset pointer, and the other
 * functions test the LUT first to choose their branch. Resolution must have succeeded before they
 * run, because they dereference the preset whenever no LUT is set.
 */
#include "filters/resolved_filter.h"

#include "core/app_handle.h"
#include "filters/colour_engine.h"
#include "filters/lut_cache.h"
#include "filters/lut_library.h"

namespace vallix {

Expected<ResolvedFilter> resolve_filter(const AppHandle& app, std::string_view id) {
  ResolvedFilter resolved;
  if (id.starts_with("lut:")) {
    const auto folder = luts_dir();
    if (!folder) return fail(folder.error());
    auto loaded = lut::load(*folder, id);
    if (!loaded) return std::move(loaded).take_error();
    resolved.lut = std::move(loaded->lut);
    resolved.lut_digest = std::move(loaded->digest);
    return resolved;
  }
  resolved.preset = find_preset(id);
  if (!resolved.preset) return fail(kUnknownFilter);
  // Only a preset with relighting parameters asks for the face session, so others do without it.
  if (resolved.preset->flash) resolved.faces = face_model_session(app);
  return resolved;
}

namespace filters {

std::string variant_text(const ResolvedFilter& filter) {
  if (filter.lut) return "lut-" + filter.lut_digest;
  return filter.preset->id + "-" + presets_digest();
}

void apply_filter(std::span<uint8_t> pixels, uint32_t width, uint32_t height, uint32_t channels,
                  const ResolvedFilter& filter) {
  if (filter.lut)
    apply_filter(pixels, width, height, channels, *filter.lut);
  else
    apply_filter(pixels, width, height, channels, *filter.preset, filter.faces.get());
}

}  // namespace filters
}  // namespace vallix

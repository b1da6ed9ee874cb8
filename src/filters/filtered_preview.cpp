// The existing-file check comes before anything is decoded, so a repeated
// request costs two metadata reads and the SHA-256 of a short text. The
// picture is reduced before the filter runs, so the filter's cost follows the
// preview's size, not the photo's. New files appear only by a rename of a
// complete, uniquely named temporary file.
#include "filters/filtered_preview.h"

#include <atomic>

#include "analysis/resample.h"
#include "core/path_text.h"
#include "core/paths.h"
#include "core/preview_files.h"
#include "decoding/decode_for_edit.h"
#include "decoding/encode_jpeg.h"
#include "filters/icc_description.h"

namespace vallix {
namespace filters {
namespace {

std::atomic<uint64_t> renderings{0};

}  // namespace

Expected<std::string> render_filter_preview(const std::string& previews, const std::string& file, uint32_t max,
                                            const ResolvedFilter& filter, const std::string& variant) {
  const std::string key = "filter-" + variant + "-" + std::to_string(max);
  const std::string target = path_join(previews, preview_cache_key(file, key));
  if (file_exists(target)) return lossy_path_text(target);

  renderings.fetch_add(1, std::memory_order_relaxed);
  auto decoded = decode_for_edit(file);
  if (!decoded) return std::move(decoded).take_error();
  DecodedImage image = std::move(decoded->image);
  const bool reduced = std::max(image.width, image.height) > max;
  if (reduced) {
    const resample::FitSize size = resample::fit_size(image.width, image.height, max);
    image = resample::resize_triangle(image, size.width, size.height);
  }
  Rgb8Image rgb = to_rgb8(std::move(image));
  apply_filter(rgb.pixels, rgb.width, rgb.height, 3, filter);

  JpegSegments segments;
  if (decoded->icc_profile && lut::is_rgb_profile(*decoded->icc_profile)) segments.icc_profile = decoded->icc_profile;
  auto bytes = encode_jpeg(rgb, reduced ? kReducedPreviewQuality : kFullPreviewQuality, segments);
  if (!bytes) return std::move(bytes).take_error();
  if (auto written = write_file_replacing(previews, target, *bytes, "filter"); !written)
    return std::move(written).take_error();
  return lossy_path_text(target);
}

uint64_t filter_preview_renderings() { return renderings.load(std::memory_order_relaxed); }

}  // namespace filters

Expected<std::string> filter_preview_worker(const AppHandle& app, const std::string& file, std::string_view filter,
                                            uint32_t max) {
  const auto previews = previews_dir();
  if (!previews) return fail("no cache folder");
  auto resolved = resolve_filter(app, filter);
  if (!resolved) return std::move(resolved).take_error();
  return filters::render_filter_preview(*previews, file, max, *resolved, filters::variant_text(*resolved));
}

}  // namespace vallix

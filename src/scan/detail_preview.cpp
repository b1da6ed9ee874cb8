/*
 * Gives the detail view a file to show: RAW and HEIC photos are decoded, re-encoded as JPEG and
 * kept in the previews folder, while other paths pass through.
 */
#include "scan/detail_preview.h"

#include <atomic>

#include "core/path_text.h"
#include "core/paths.h"
#include "core/preview_files.h"
#include "decoding/decode_for_edit.h"
#include "decoding/encode_jpeg.h"
#include "decoding/photo_extensions.h"

namespace vallix {
namespace {

// Raised before decoding, so failed attempts count and reused files do not; relaxed order suffices
// because no other data is published through it.
std::atomic<uint64_t> renderings{0};

}  // namespace

Expected<std::string> render_detail_preview(const std::string& previews, const std::string& path) {
  const std::string target = path_join(previews, preview_cache_key(path, is_raw_extension(path) ? "embed" : "full"));
  if (file_exists(target)) return target;

  renderings.fetch_add(1, std::memory_order_relaxed);
  auto decoded = decode_for_edit(path);
  if (!decoded) return std::move(decoded).take_error();
  auto bytes = encode_jpeg(to_rgb8(std::move(decoded->image)), kDetailJpegQuality);
  if (!bytes) return std::move(bytes).take_error();
  if (auto written = write_file_replacing(previews, target, *bytes, "full"); !written)
    return std::move(written).take_error();
  return target;
}

Expected<std::string> detail_preview_worker(const std::string& path) {
  if (!is_raw_extension(path) && !is_heic_extension(path)) return path;
  const auto previews = previews_dir();
  if (!previews) return path;
  auto rendition = render_detail_preview(*previews, path);
  if (!rendition) return rendition;
  // Only the returned text goes through the lossy conversion; the file was written under the exact
  // path.
  return lossy_path_text(*rendition);
}

uint64_t detail_renderings_count() { return renderings.load(std::memory_order_relaxed); }

}  // namespace vallix

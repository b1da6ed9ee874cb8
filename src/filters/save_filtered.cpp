// The picture is cropped before the filter runs, so the filter works on the
// kept pixels only; the file is encoded in memory and written in one piece.
#include "filters/save_filtered.h"

#include <algorithm>
#include <cmath>

#include "core/path_text.h"
#include "core/paths.h"
#include "core/temporary_file.h"
#include "decoding/decode_for_edit.h"
#include "decoding/encode_jpeg.h"
#include "decoding/encode_png.h"
#include "decoding/photo_extensions.h"
#include "filters/icc_description.h"
#include "filters/kept_exif.h"

namespace vallix {
namespace filters {
namespace {

double clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// The product is rounded half away from zero: a fraction of 0.25 on a length of 10 gives 2.5 and
// so edge 3. Clamping first keeps the result within 0 ... `length`, so the cast never sees a
// negative number.
uint32_t edge(double fraction, uint32_t length) {
  return static_cast<uint32_t>(std::round(clamp01(fraction) * length));
}

bool extension_is(std::string_view path, std::initializer_list<std::string_view> names) {
  // A path without an extension matches no name.
  const auto extension = file_extension_lower(path);
  return extension && std::find(names.begin(), names.end(), *extension) != names.end();
}

// The box must lie inside the image, as those from `pixel_box` do, since rows are copied without a
// bounds check.
DecodedImage crop(const DecodedImage& image, const PixelBox& box) {
  DecodedImage out = DecodedImage::zeroed(box.width, box.height, image.layout);
  const size_t channels = image.channels();
  std::visit(
      [&](const auto& source) {
        // The target must hold the same sample type as the source, or `std::get` throws; `out` is
        // created with the source's layout for this reason.
        auto& target = std::get<std::decay_t<decltype(source)>>(out.samples);
        for (uint32_t y = 0; y < box.height; ++y) {
          // Widening to `size_t` before multiplying keeps offsets in large pictures from wrapping
          // at 32 bits.
          const auto* from = source.data() + ((size_t{box.top} + y) * image.width + box.left) * channels;
          std::copy(from, from + size_t{box.width} * channels, target.data() + size_t{y} * box.width * channels);
        }
      },
      image.samples);
  return out;
}

}  // namespace

Expected<PixelBox> pixel_box(const Frame& frame, uint32_t width, uint32_t height) {
  // Both edges are rounded, and the size is their difference, so frames that share an edge meet
  // without gap or overlap. For x = 0.25 and w = 0.5 on 10 pixels the edges are 3 and 8, five
  // pixels wide.
  const uint32_t left = edge(frame.x, width), right = edge(frame.x + frame.w, width);
  const uint32_t top = edge(frame.y, height), bottom = edge(frame.y + frame.h, height);
  // Checked before the subtraction below, which would wrap around in unsigned arithmetic if the
  // edges were reversed.
  if (right <= left || bottom <= top) return fail("empty frame");
  return PixelBox{left, top, right - left, bottom - top};
}

Expected<std::string> render_and_save(const SaveRequest& request, const ResolvedFilter* filter,
                                      SaveNextTo save_next_to) {
  auto decoded = decode_for_edit(request.file);
  if (!decoded) return std::move(decoded).take_error();
  // Only the image is moved out; `decoded` must stay alive because its colour profile is used
  // further down.
  DecodedImage image = std::move(decoded->image);
  if (request.frame) {
    auto box = pixel_box(*request.frame, image.width, image.height);
    if (!box) return std::move(box).take_error();
    image = crop(image, *box);
  }
  // Only an RGB profile describes the RGB pixels written here.
  std::optional<std::vector<uint8_t>> icc;
  if (decoded->icc_profile && lut::is_rgb_profile(*decoded->icc_profile)) icc = std::move(decoded->icc_profile);

  // A given destination decides the format by its extension, otherwise the source image does. Any
  // other extension, or none, leads to a JPEG.
  const bool png = request.dest ? extension_is(*request.dest, {"png"}) : extension_is(request.file, {"png", "apng"});
  std::vector<uint8_t> bytes;
  if (png) {
    const bool alpha = has_alpha(image.layout);
    // Read before the image may be moved into `to_rgb8` on the next line.
    const uint32_t width = image.width, height = image.height;
    std::vector<uint8_t> samples = alpha ? to_rgba8_samples(image) : to_rgb8(std::move(image)).pixels;
    // The channel count must match the buffer just built: four bytes per pixel with alpha, three
    // without.
    if (filter) apply_filter(samples, width, height, alpha ? 4 : 3, *filter);
    auto encoded = encode_png(width, height, alpha, samples, icc);
    if (!encoded) return std::move(encoded).take_error();
    bytes = std::move(*encoded);
  } else {
    Rgb8Image rgb = to_rgb8(std::move(image));
    if (filter) apply_filter(rgb.pixels, rgb.width, rgb.height, 3, *filter);
    JpegSegments segments;
    // The two paths are given in order of preference: the photo's own EXIF comes before that of
    // the file supplying the pixels.
    segments.exif = kept_exif_segment({request.path, request.file});
    segments.icc_profile = std::move(icc);
    auto encoded = encode_jpeg_copy_segments(rgb, 92, segments);
    if (!encoded) return std::move(encoded).take_error();
    bytes = std::move(*encoded);
  }

  if (request.dest) {
    // Written beside the destination and renamed over it: a full disk or a
    // crash leaves the file that was there whole.
    auto written = write_file_replacing(containing_folder(*request.dest), *request.dest, bytes, ".vallix-save");
    if (!written) return std::move(written).take_error();
    return *request.dest;
  }
  // The photo's path is passed and not `request.file`, so the copy lands beside the photo even
  // when the pixels came from elsewhere.
  return save_next_to(request.path, request.label, png ? "png" : "jpg", bytes);
}

}  // namespace filters

Expected<std::string> save_filtered_worker(const AppHandle& app, const SaveRequest& request, SaveNextTo save_next_to) {
  // Refused before any filter is loaded or picture decoded. A request with just a crop or just a
  // filter is enough.
  if (!request.filter && !request.frame) return fail("nothing to save");
  std::optional<ResolvedFilter> filter;
  if (request.filter) {
    auto resolved = resolve_filter(app, *request.filter);
    if (!resolved) return std::move(resolved).take_error();
    filter = std::move(*resolved);
  }
  // A crop without a filter passes null, which skips the colour engine. Otherwise the pointer
  // refers to the local above, which outlives the call.
  auto written = filters::render_and_save(request, filter ? &*filter : nullptr, save_next_to);
  if (!written) return written;
  return lossy_path_text(*written);
}

}  // namespace vallix

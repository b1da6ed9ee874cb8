#include "scan/analyse_file.h"

#include <atomic>

#include "analysis/resample.h"
#include "core/stop_scope.h"
#include "scan/analysis_pass.h"
#include "decoding/decode_heif.h"
#include "decoding/decode_image.h"
#include "decoding/decode_jpeg.h"
#include "decoding/image_format.h"
#include "decoding/encode_jpeg.h"
#include "decoding/orientation.h"
#include "decoding/photo_extensions.h"
#include "decoding/photo_file.h"
#include "decoding/raw_preview.h"

namespace vallix {
namespace {

std::atomic<uint64_t> analysed_files{0};

struct UprightPhoto {
  std::optional<DecodedImage> image;
  std::optional<RawTiffInfo> raw;  // RAW files only
};

UprightPhoto decode_upright(const std::string& path, const std::function<bool()>& stop = {}) {
  UprightPhoto out;
  if (is_raw_extension(path)) {
    auto bytes = read_whole_file(path);
    if (!bytes) return out;
    RawPreview preview = decode_raw_preview(*bytes, stop);
    out.raw = preview.info;
    if (preview.image) out.image = std::move(*preview.image);
    return out;
  }
  if (is_heic_extension(path)) {
    auto image = decode_heif_file(path);
    if (image) out.image = apply_orientation(std::move(*image), read_exif_orientation(path));
    return out;
  }
  auto photo = decode_image_by_extension(path);
  if (photo) out.image = apply_orientation(std::move(photo->image), read_exif_orientation(path));
  return out;
}

}  // namespace

std::optional<std::vector<uint8_t>> encode_fitted_jpeg(const DecodedImage& image, uint32_t bound) {
  Expected<std::vector<uint8_t>> bytes = fail("");
  if (image.width > bound || image.height > bound)
    bytes = encode_jpeg(to_rgb8(resample::resize_image(image, bound)), kPreviewJpegQuality);
  else if (image.layout == PixelLayout::Rgb8)
    bytes = encode_jpeg(Rgb8Image{image.width, image.height, image.u8()}, kPreviewJpegQuality);
  else
    bytes = encode_jpeg(to_rgb8(image), kPreviewJpegQuality);
  if (!bytes) return std::nullopt;
  return std::move(*bytes);
}

std::optional<std::vector<uint8_t>> encode_grid_jpeg(const DecodedImage& image) {
  return encode_fitted_jpeg(image, kGridBound);
}

std::optional<std::vector<uint8_t>> encode_thumb_jpeg(const DecodedImage& image) {
  return encode_fitted_jpeg(image, kThumbBound);
}

bool needs_grid_preview(const std::string& path) {
  if (is_raw_extension(path) || is_heic_extension(path)) return true;
  auto ext = file_extension_lower(path);
  return ext && (*ext == "tif" || *ext == "tiff");
}

namespace {

// Feeds an ordinary JPEG's rows straight from its decoder into the analysis
// pass, when the picture is 8-bit RGB, needs no turning (the caller checks
// the orientation) and is large enough for its thumbnail to be a shrunk copy:
// the full-size picture is then never held at all.
class StreamedJpeg final : public JpegRowSink {
 public:
  explicit StreamedJpeg(const FaceModels* models) : models_(models) {}

  bool accept(uint32_t width, uint32_t height, PixelLayout layout) override {
    if (layout != PixelLayout::Rgb8 || (width <= kThumbBound && height <= kThumbBound)) return false;
    pass_.emplace(width, height, AnalysisPass::Options{.models = models_, .thumb = true, .grid = false});
    width_ = width;
    height_ = height;
    return true;
  }

  void rows(const uint8_t* rows, size_t stride, uint32_t count) override {
    pass_->add_rows(rows, stride, nullptr, 0, count);
  }

  bool streamed() const { return pass_.has_value(); }

  void finish(AnalysisResult& result) {
    pass_->finish(result);
    result.dims = std::make_pair(width_, height_);
  }

 private:
  const FaceModels* models_;
  std::optional<AnalysisPass> pass_;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
};

// Every measure and rendering of an upright picture held whole.
void analyse_image(const std::string& path, const DecodedImage& image, const FaceModels* models,
                   AnalysisResult& result) {
  const uint32_t width = image.width;
  const uint32_t height = image.height;
  // The pass shrinks the previews of an 8-bit RGB picture from its rows;
  // other layouts are filtered in their own sample type first, as the
  // preview writers do, and a picture inside the bound is encoded as it is.
  const bool rgb_layout = image.layout == PixelLayout::Rgb8;
  const bool shrink_thumb = rgb_layout && (width > kThumbBound || height > kThumbBound);
  const bool wants_grid = needs_grid_preview(path);
  const bool shrink_grid = wants_grid && rgb_layout && (width > kGridBound || height > kGridBound);
  AnalysisPass pass(width, height, AnalysisPass::Options{.models = models, .thumb = shrink_thumb, .grid = shrink_grid});
  // A band of rows at a time, and a stop heard between bands. Layouts other
  // than 8-bit RGB are converted band by band: whole RGB and luma copies of a
  // large picture (a one-bit PNG of 23000 x 23000 decodes to 0.5 GB of grey)
  // would take four times the decode's own memory.
  constexpr uint32_t kBand = 64;
  for (uint32_t y = 0; y < height; y += kBand) {
    if (stop_requested()) return;  // the caller drops what a stop cut short
    const uint32_t count = std::min(kBand, height - y);
    if (rgb_layout) {
      pass.add_rows(image.u8().data() + size_t{y} * width * 3, size_t{width} * 3, nullptr, 0, count);
    } else {
      const DecodedImage band = image_rows(image, y, count);
      const Rgb8Image rgb = to_rgb8(band);
      const LumaImage luma = to_luma8(band);
      pass.add_rows(rgb.pixels.data(), size_t{width} * 3, luma.pixels.data(), width, count);
    }
  }
  pass.finish(result);
  if (wants_grid && !shrink_grid) result.grid_jpeg = encode_grid_jpeg(image);
  if (!shrink_thumb) result.thumb_jpeg = encode_thumb_jpeg(image);
}

bool is_jpeg_by_extension(const std::string& path) {
  return image_format_from_extension(path) == ImageFormat::Jpeg;
}

}  // namespace

AnalysisResult analyse_file(const std::string& path, const FaceModels* models, const std::function<bool()>& stop) {
  analysed_files.fetch_add(1, std::memory_order_relaxed);
  AnalysisResult result;
  static const FaceModels kNoModels;
  if (!models) models = &kNoModels;

  if (!is_raw_extension(path) && !is_heic_extension(path) && is_jpeg_by_extension(path)) {
    const uint16_t orientation = read_exif_orientation(path);
    auto file = PhotoFile::open(path);
    if (!file) return result;
    StreamedJpeg sink(models);
    auto decoded = orientation == 1 ? decode_jpeg_file(*file, sink) : decode_jpeg_file(*file);
    if (!decoded) return result;
    if (sink.streamed()) {
      sink.finish(result);
      return result;
    }
    DecodedImage image = apply_orientation(std::move(decoded->image), orientation);
    analyse_image(path, image, models, result);
    result.dims = std::make_pair(image.width, image.height);
    return result;
  }

  UprightPhoto photo = decode_upright(path, stop);
  if (photo.raw) result.raw_taken = photo.raw->taken;
  if (!photo.image) return result;
  analyse_image(path, *photo.image, models, result);

  if (photo.raw) {
    if (photo.raw->dims) {
      auto [w, h] = *photo.raw->dims;
      if (orientation_swaps_sides(photo.raw->orientation.value_or(1))) std::swap(w, h);
      result.dims = std::make_pair(w, h);
    }
  } else {
    result.dims = std::make_pair(photo.image->width, photo.image->height);
  }
  return result;
}

std::optional<std::vector<uint8_t>> thumbnail_jpeg(const std::string& path) {
  UprightPhoto photo = decode_upright(path);
  if (!photo.image) return std::nullopt;
  return encode_thumb_jpeg(*photo.image);
}

uint64_t analysed_file_count() { return analysed_files.load(std::memory_order_relaxed); }

}  // namespace vallix

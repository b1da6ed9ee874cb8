#include "scan/analyse_file.h"

#include <atomic>

#include "analysis/resample.h"
#include "core/stop_scope.h"
#include "decoding/decode_heif.h"
#include "decoding/decode_image.h"
#include "decoding/decode_jpeg.h"
#include "decoding/encode_jpeg.h"
#include "decoding/image_format.h"
#include "decoding/orientation.h"
#include "decoding/photo_format.h"
#include "decoding/raw_preview.h"
#include "scan/analysis_pass.h"

namespace vallix {
namespace {

std::atomic<uint64_t> analysed_files{0};

struct UprightPhoto {
  std::optional<DecodedImage> image;
  std::optional<RawTiffInfo> raw;  // RAW files only
};

UprightPhoto decode_upright(PhotoRead& photo) {
  UprightPhoto out;
  switch (photo.format.route) {
    case PhotoRoute::raw: {
      if (!photo.raw_bytes) return out;
      // The search hears a stop of the scan that runs this photo.
      RawPreview preview = decode_raw_preview(*photo.raw_bytes, [] { return stop_requested(); });
      out.raw = preview.info;
      if (preview.image) out.image = std::move(*preview.image);
      photo.raw_bytes.reset();  // not needed past its preview
      return out;
    }
    case PhotoRoute::heif: {
      auto image = decode_heif_file(photo.path);
      if (image) out.image = apply_orientation(std::move(*image), photo.exif.orientation);
      return out;
    }
    case PhotoRoute::image: break;
  }
  if (!photo.file || !photo.format.image_format) return out;
  auto decoded = decode_image_file(*photo.file, *photo.format.image_format);
  if (decoded) out.image = apply_orientation(std::move(decoded->image), photo.exif.orientation);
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

bool needs_grid_preview(const std::string& path) { return photo_format(path).needs_grid_preview(); }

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
void analyse_image(const PhotoFormat& format, const DecodedImage& image, const FaceModels* models,
                   AnalysisResult& result) {
  const uint32_t width = image.width;
  const uint32_t height = image.height;
  // The pass shrinks the previews of an 8-bit RGB picture from its rows;
  // other layouts are filtered in their own sample type first, as the
  // preview writers do, and a picture inside the bound is encoded as it is.
  const bool rgb_layout = image.layout == PixelLayout::Rgb8;
  const bool shrink_thumb = rgb_layout && (width > kThumbBound || height > kThumbBound);
  const bool wants_grid = format.needs_grid_preview();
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

}  // namespace

AnalysisResult analyse_photo(PhotoRead& photo, const FaceModels* models) {
  analysed_files.fetch_add(1, std::memory_order_relaxed);
  AnalysisResult result;
  static const FaceModels kNoModels;
  if (!models) models = &kNoModels;

  if (photo.format.route == PhotoRoute::image && photo.format.image_format == ImageFormat::Jpeg) {
    if (!photo.file) return result;
    const uint16_t orientation = photo.exif.orientation;
    StreamedJpeg sink(models);
    auto decoded = orientation == 1 ? decode_jpeg_file(*photo.file, sink) : decode_jpeg_file(*photo.file);
    if (!decoded) return result;
    if (sink.streamed()) {
      sink.finish(result);
      return result;
    }
    DecodedImage image = apply_orientation(std::move(decoded->image), orientation);
    analyse_image(photo.format, image, models, result);
    result.dims = std::make_pair(image.width, image.height);
    return result;
  }

  UprightPhoto upright = decode_upright(photo);
  if (upright.raw) result.raw_taken = upright.raw->taken;
  if (!upright.image) return result;
  analyse_image(photo.format, *upright.image, models, result);

  if (upright.raw) {
    if (upright.raw->dims) {
      auto [w, h] = *upright.raw->dims;
      if (orientation_swaps_sides(upright.raw->orientation.value_or(1))) std::swap(w, h);
      result.dims = std::make_pair(w, h);
    }
  } else {
    result.dims = std::make_pair(upright.image->width, upright.image->height);
  }
  return result;
}

AnalysisResult analyse_file(const std::string& path, const FaceModels* models) {
  PhotoRead photo = read_photo(path);
  return analyse_photo(photo, models);
}

std::optional<std::vector<uint8_t>> thumbnail_jpeg(const std::string& path) {
  PhotoRead photo = read_photo(path);
  UprightPhoto upright = decode_upright(photo);
  if (!upright.image) return std::nullopt;
  return encode_thumb_jpeg(*upright.image);
}

uint64_t analysed_file_count() { return analysed_files.load(std::memory_order_relaxed); }

}  // namespace vallix

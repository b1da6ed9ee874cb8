#include "scan/analyse_file.h"

#include <atomic>

#include "analysis/blur_score.h"
#include "analysis/difference_hash.h"
#include "analysis/dominant_colour.h"
#include "analysis/resample.h"
#include "scan/decode_heif.h"
#include "scan/decode_image.h"
#include "scan/encode_jpeg.h"
#include "scan/orientation.h"
#include "scan/photo_extension.h"
#include "scan/photo_file.h"
#include "scan/raw_preview.h"

namespace vallix {
namespace {

std::atomic<uint64_t> analysed_files{0};

struct UprightPhoto {
  std::optional<DecodedImage> image;
  std::optional<RawTiffInfo> raw;  // RAW files only
};

UprightPhoto decode_upright(const std::string& path) {
  UprightPhoto out;
  if (is_raw_extension(path)) {
    auto bytes = read_whole_file(path);
    if (!bytes) return out;
    RawPreview preview = decode_raw_preview(*bytes);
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

AnalysisResult analyse_file(const std::string& path, const FaceModels* models) {
  analysed_files.fetch_add(1, std::memory_order_relaxed);
  AnalysisResult result;
  UprightPhoto photo = decode_upright(path);
  if (photo.raw) result.raw_taken = photo.raw->taken;
  if (!photo.image) return result;
  DecodedImage& image = *photo.image;
  const uint32_t width = image.width;
  const uint32_t height = image.height;

  result.blur = blur_measure(to_luma8(image));

  // An 8-bit RGB picture is its own RGB copy: its pixels move over and back
  // for the renderings, which spares a copy of the largest buffer of all.
  const bool rgb_layout = image.layout == PixelLayout::Rgb8;
  Rgb8Image rgb = rgb_layout ? Rgb8Image{width, height, std::move(image.u8())} : to_rgb8(image);
  result.phash = difference_hash(rgb);
  result.turned = turned_hashes(rgb);
  result.colour = colour::dominant_colour(rgb);
  static const FaceModels kNoModels;
  result.measurements = measure_photo(rgb, models ? *models : kNoModels);
  if (rgb_layout) image = DecodedImage(std::move(rgb));

  if (needs_grid_preview(path)) result.grid_jpeg = encode_grid_jpeg(image);
  result.thumb_jpeg = encode_thumb_jpeg(image);

  if (photo.raw) {
    if (photo.raw->dims) {
      auto [w, h] = *photo.raw->dims;
      if (orientation_swaps_sides(photo.raw->orientation.value_or(1))) std::swap(w, h);
      result.dims = std::make_pair(w, h);
    }
  } else {
    result.dims = std::make_pair(width, height);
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

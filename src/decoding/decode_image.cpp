/*
 * Sends an open photo to the decoder for its format. Both entry points that take a path open the
 * file first, settle on a format, and hand the same open file to decode_image_file. An unopenable
 * file is therefore reported as such even when its extension is unknown too.
 */
#include "decoding/decode_image.h"

#include <optional>

#include "core/os_error.h"
#include "decoding/decode_bmp.h"
#include "decoding/decode_gif.h"
#include "decoding/decode_jpeg.h"
#include "decoding/decode_png.h"
#include "decoding/decode_tiff.h"
#include "decoding/decode_webp.h"
#include "decoding/image_format.h"
#include "decoding/photo_extensions.h"
#include "decoding/photo_file.h"

namespace vallix {
namespace {

Error unknown_format(const std::string& path) {
  auto ext = file_extension_lower(path);
  if (ext) return fail("the file extension ." + *ext + " was not recognised as an image format");
  return fail("the image format could not be determined");
}

}  // namespace

Expected<DecodedPhoto> decode_image_file(PhotoFile& file, ImageFormat format) {
  switch (format) {
    case ImageFormat::Jpeg: return decode_jpeg_file(file);
    case ImageFormat::Png: return decode_png_file(file);
    case ImageFormat::Gif: return decode_gif_file(file);
    case ImageFormat::Bmp: return decode_bmp_file(file);
    case ImageFormat::Tiff: return decode_tiff_file(file);
    case ImageFormat::WebP: return decode_webp_file(file);
    // AVIF leaves the switch for the refusal below. With no default label, a compiler can warn
    // when a new format lacks a case.
    case ImageFormat::Avif: break;
  }
  return fail(kAvifUnsupported);
}

Expected<DecodedPhoto> decode_image_by_extension(const std::string& path) {
  auto file = PhotoFile::open(path);
  if (!file) return std::move(file).take_error();
  auto format = image_format_from_extension(path);
  if (!format) return unknown_format(path);
  return decode_image_file(*file, *format);
}

Expected<DecodedPhoto> decode_image_by_content(const std::string& path) {
  auto file = PhotoFile::open(path);
  if (!file) return std::move(file).take_error();
  uint8_t head[16];
  const long got = file->read_at(0, head, sizeof head);
  // A negative count is a read error. A file shorter than 16 bytes just gives a smaller count, and
  // the span below covers only the bytes that were read.
  if (got < 0) return fail(last_os_error_text());
  auto format = image_format_from_content(std::span<const uint8_t>(head, static_cast<size_t>(got)));
  if (!format) format = image_format_from_extension(path);
  if (!format) return unknown_format(path);
  return decode_image_file(*file, *format);
}

}  // namespace vallix

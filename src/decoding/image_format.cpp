/*
 * Identifies an image format by two independent routes, the path's extension or the signature in
 * the leading bytes. Neither route opens the file or consults the other, and both return nothing
 * when no entry matches.
 */
#include "decoding/image_format.h"

#include <cstring>

#include "decoding/photo_extensions.h"

namespace vallix {

std::optional<ImageFormat> image_format_from_extension(std::string_view path) {
  auto ext = file_extension_lower(path);
  if (!ext) return std::nullopt;
  if (*ext == "jpg" || *ext == "jpeg") return ImageFormat::Jpeg;
  if (*ext == "png") return ImageFormat::Png;
  if (*ext == "gif") return ImageFormat::Gif;
  if (*ext == "bmp") return ImageFormat::Bmp;
  if (*ext == "tif" || *ext == "tiff") return ImageFormat::Tiff;
  if (*ext == "webp") return ImageFormat::WebP;
  if (*ext == "avif") return ImageFormat::Avif;
  return std::nullopt;
}

std::optional<ImageFormat> image_format_from_content(std::span<const uint8_t> head) {
  // The length test comes first, so a head too short for a signature fails to match instead of
  // being read past its end.
  auto is = [&](size_t at, std::string_view magic) {
    return head.size() >= at + magic.size() && std::memcmp(head.data() + at, magic.data(), magic.size()) == 0;
  };
  if (is(0, "\xFF\xD8\xFF")) return ImageFormat::Jpeg;
  if (is(0, "\x89PNG\r\n\x1A\n")) return ImageFormat::Png;
  if (is(0, "GIF87a") || is(0, "GIF89a")) return ImageFormat::Gif;
  if (is(0, "BM")) return ImageFormat::Bmp;
  using namespace std::string_view_literals;
  // The sv suffix keeps the embedded NUL; as a plain literal "MM\0*" would shrink to "MM" and
  // match far too much.
  if (is(0, "II*\0"sv) || is(0, "MM\0*"sv) || is(0, "II+\0"sv) || is(0, "MM\0+"sv)) return ImageFormat::Tiff;
  if (is(0, "RIFF") && is(8, "WEBP")) return ImageFormat::WebP;
  if (is(4, "ftypavif")) return ImageFormat::Avif;
  return std::nullopt;
}

}  // namespace vallix

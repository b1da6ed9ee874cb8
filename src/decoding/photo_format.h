// How a photo file is read, decided once from its name: the route through
// the decoders, the general decoder's format on the ordinary route, and the
// extension the record shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "decoding/image_format.h"

namespace vallix {

enum class PhotoRoute : uint8_t {
  raw,    // camera RAW: read whole, analysed through its embedded JPEG
  heif,   // HEIF/HEIC: read by the HEIF decoder
  image,  // everything else: the general decoder, by `image_format`
};

struct PhotoFormat {
  PhotoRoute route = PhotoRoute::image;
  // The general decoder's format by the extension; absent for an extension
  // it does not know (and on the other routes).
  std::optional<ImageFormat> image_format;
  // The extension with ASCII letters lower-cased; absent as
  // `file_extension_lower` gives it.
  std::optional<std::string> extension;

  // RAW, HEIF and TIFF files get a grid preview: the web view cannot show them.
  bool needs_grid_preview() const { return route != PhotoRoute::image || image_format == ImageFormat::Tiff; }
};

PhotoFormat photo_format(std::string_view path);

}  // namespace vallix

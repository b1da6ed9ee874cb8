/*
 * Chooses a photo's decoding route from its path: RAW is tested first, then HEIC, and only the
 * rest is looked up as an ordinary image format.
 */
#include "decoding/photo_format.h"

#include "decoding/photo_extensions.h"

namespace vallix {

PhotoFormat photo_format(std::string_view path) {
  PhotoFormat format;
  format.extension = file_extension_lower(path);
  if (is_raw_extension(path)) {
    format.route = PhotoRoute::raw;
  } else if (is_heic_extension(path)) {
    format.route = PhotoRoute::heif;
  } else {
    format.image_format = image_format_from_extension(path);
  }
  return format;
}

}  // namespace vallix

/*
 * Picks a decoder for a path, trying the two extension tests before going by content. The HEIF and
 * general branches read the orientation from the file by path and turn the decoded image; the RAW
 * branch returns the preview as it gets it.
 */
#include "decoding/decode_for_edit.h"

#include "decoding/decode_heif.h"
#include "decoding/decode_image.h"
#include "decoding/orientation.h"
#include "decoding/photo_extensions.h"
#include "decoding/photo_file.h"
#include "decoding/raw_preview.h"

namespace vallix {

Expected<DecodedPhoto> decode_for_edit(const std::string& path) {
  if (is_heic_extension(path)) {
    auto image = decode_heif_file(path);
    // The HEIF decoder returns an optional without a reason, so one fixed text covers its
    // failures.
    if (!image) return fail(kCouldNotDecode);
    return DecodedPhoto{apply_orientation(std::move(*image), read_exif_orientation(path)), std::nullopt};
  }
  if (is_raw_extension(path)) {
    auto bytes = read_whole_file(path);
    if (!bytes) return std::move(bytes).take_error();
    auto preview = decode_raw_preview(*bytes);
    if (!preview.image) return std::move(preview.image).take_error();
    return DecodedPhoto{std::move(*preview.image), std::nullopt};
  }
  auto photo = decode_image_by_content(path);
  if (!photo) return std::move(photo).take_error();
  // Only the image is replaced; the other part of photo passes through.
  photo->image = apply_orientation(std::move(photo->image), read_exif_orientation(path));
  return std::move(*photo);
}

}  // namespace vallix

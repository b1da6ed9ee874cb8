#include "trash/save_without_metadata.h"

#include <cstring>
#include <span>
#include <vector>

#include "core/path_text.h"
#include "core/paths.h"
#include "core/temporary_file.h"
#include "decoding/decode_for_edit.h"
#include "decoding/encode_jpeg.h"
#include "decoding/encode_png.h"
#include "decoding/image_format.h"
#include "decoding/orientation.h"
#include "decoding/photo_extensions.h"
#include "decoding/photo_file.h"
#include "trash/move_file.h"
#include "trash/save_copy_next_to.h"
#include "trash/strip_jpeg_metadata.h"

namespace vallix {
namespace {

struct EncodedCopy {
  std::vector<uint8_t> bytes;
  const char* extension;
};

// The format from the leading bytes, else from the extension; none for a
// file that cannot be opened or is of no known format.
std::optional<ImageFormat> file_format(const std::string& file) {
  auto opened = PhotoFile::open(file);
  if (!opened) return std::nullopt;
  const std::vector<uint8_t> head = opened->read_vector(0, 16);
  if (auto format = image_format_from_content(head)) return format;
  return image_format_from_extension(file);
}

// ICC profiles hold their colour space at bytes 16 to 19. A grey or CMYK
// profile would misdescribe the RGB samples the encoder writes.
bool is_rgb_profile(const std::vector<uint8_t>& profile) {
  return profile.size() >= 20 && std::memcmp(profile.data() + 16, "RGB ", 4) == 0;
}

std::optional<EncodedCopy> lossless_copy(const std::string& file) {
  auto bytes = read_whole_file(file);
  if (!bytes) return std::nullopt;
  auto stripped = strip_jpeg_metadata(*bytes);
  if (!stripped) return std::nullopt;
  return EncodedCopy{std::move(*stripped), "jpg"};
}

Expected<EncodedCopy> encoded_copy(const std::string& file, bool as_png_by_dest, bool has_dest,
                                   std::optional<ImageFormat> format) {
  auto decoded = decode_for_edit(file);
  if (!decoded) return std::move(decoded).take_error();
  const uint32_t width = decoded->image.width;
  const uint32_t height = decoded->image.height;
  const bool alpha = has_alpha(decoded->image.layout);
  if (as_png_by_dest || (!has_dest && (format == ImageFormat::Png || alpha))) {
    std::vector<uint8_t> samples;
    if (alpha) {
      samples = to_rgba8_samples(decoded->image);
    } else {
      samples = to_rgb8(std::move(decoded->image)).pixels;
    }
    auto png = encode_png(width, height, alpha, samples);
    if (!png) return std::move(png).take_error();
    return EncodedCopy{std::move(*png), "png"};
  }
  std::span<const uint8_t> icc;
  if (decoded->icc_profile && is_rgb_profile(*decoded->icc_profile)) icc = *decoded->icc_profile;
  auto jpeg = encode_jpeg_copy(to_rgb8(std::move(decoded->image)), kCopyJpegQuality, icc);
  if (!jpeg) return std::move(jpeg).take_error();
  return EncodedCopy{std::move(*jpeg), "jpg"};
}

}  // namespace

bool path_ends_in_png(std::string_view path) {
  const auto extension = file_extension_lower(path);
  return extension && *extension == "png";
}

Expected<std::string> save_without_metadata(const std::string& path, const std::string& file, const std::string& label,
                                            const std::optional<std::string>& dest) {
  // A NUL would cut a path short at the system call and name another file.
  if (!is_system_path(path) || !is_system_path(file) || (dest && !is_system_path(*dest))) return fail(kNulInPath);
  const std::optional<ImageFormat> format = file_format(file);
  const bool png_dest = dest && path_ends_in_png(*dest);
  std::optional<EncodedCopy> copy;
  if (format == ImageFormat::Jpeg && !png_dest && read_exif_orientation(file) == 1) copy = lossless_copy(file);
  if (!copy) {
    // A JPEG whose structure the lossless copy refused is decoded like any
    // other file.
    auto encoded = encoded_copy(file, png_dest, dest.has_value(), format);
    if (!encoded) return std::move(encoded).take_error();
    copy = std::move(*encoded);
  }
  if (dest) {
    auto written = write_file_replacing(containing_folder(*dest), *dest, copy->bytes, ".vallix-save");
    if (!written) return std::move(written).take_error();
    return *dest;
  }
  return save_copy_next_to(path, label, copy->extension, copy->bytes);
}

}  // namespace vallix

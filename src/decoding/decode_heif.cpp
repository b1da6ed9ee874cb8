/*
 * Decodes the primary image of a HEIF file to tightly packed 8-bit RGB with libheif. The whole
 * file is loaded first, then context, handle and decoded image are obtained in turn, each owned by
 * a unique_ptr that frees it on every return. The size is checked before and after decoding, and
 * failures reported by these steps become an empty optional.
 */
#include "decoding/decode_heif.h"

#include <cstring>
#include <memory>
#include <mutex>

#include <libheif/heif.h>

#include "decoding/decode_limits.h"
#include "decoding/photo_file.h"

namespace vallix {
namespace {

struct ContextDeleter {
  void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleDeleter {
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageDeleter {
  void operator()(heif_image* i) const { heif_image_release(i); }
};
struct OptionsDeleter {
  void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};

}  // namespace

std::optional<DecodedImage> decode_heif_file(const std::string& path) {
  static std::once_flag initialised;
  // Runs the library's set-up once, even when several threads decode their first photo together.
  std::call_once(initialised, [] { heif_init(nullptr); });

  // The context reads this memory without copying it, so bytes is declared first and destroyed
  // last.
  auto bytes = read_whole_file(path);
  if (!bytes) return std::nullopt;
  std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
  if (!context) return std::nullopt;
  if (heif_context_read_from_memory_without_copy(context.get(), bytes->data(), bytes->size(), nullptr).code !=
      heif_error_Ok) {
    return std::nullopt;
  }
  heif_image_handle* raw_handle = nullptr;
  if (heif_context_get_primary_image_handle(context.get(), &raw_handle).code != heif_error_Ok) return std::nullopt;
  std::unique_ptr<heif_image_handle, HandleDeleter> handle(raw_handle);

  // The coded size, before any transformation: checked before decoding.
  const int coded_w = heif_image_handle_get_ispe_width(handle.get());
  const int coded_h = heif_image_handle_get_ispe_height(handle.get());
  // Negative sizes are refused before the casts, which would turn them into huge unsigned numbers.
  if (coded_w < 0 || coded_h < 0 ||
      !check_decode_limit(static_cast<uint32_t>(coded_w), static_cast<uint32_t>(coded_h), PixelLayout::Rgb8)) {
    return std::nullopt;
  }

  std::unique_ptr<heif_decoding_options, OptionsDeleter> options(heif_decoding_options_alloc());
  // Rotation and mirroring stored in the file are left out here. decode_for_edit turns the result
  // by the EXIF orientation, and doing both could turn a photo twice.
  options->ignore_transformations = 1;
  heif_image* raw_image = nullptr;
  if (heif_decode_image(handle.get(), &raw_image, heif_colorspace_RGB, heif_chroma_interleaved_RGB, options.get())
          .code != heif_error_Ok) {
    return std::nullopt;
  }
  std::unique_ptr<heif_image, ImageDeleter> image(raw_image);
  const int w = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int h = heif_image_get_height(image.get(), heif_channel_interleaved);
  int stride = 0;
  const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  // A stride below three bytes per pixel would make the row copy read past its row.
  if (!plane || w < 0 || h < 0 || stride < w * 3) return std::nullopt;
  // The decoded size can differ from the coded size, so it is checked again before the output is
  // allocated.
  if (!check_decode_limit(static_cast<uint32_t>(w), static_cast<uint32_t>(h), PixelLayout::Rgb8)) return std::nullopt;

  // The plane's rows may be padded: copy each row's pixels only.
  DecodedImage out = DecodedImage::zeroed(static_cast<uint32_t>(w), static_cast<uint32_t>(h), PixelLayout::Rgb8);
  const size_t row = size_t(w) * 3;
  for (int y = 0; y < h; ++y) std::memcpy(out.u8().data() + size_t(y) * row, plane + size_t(y) * stride, row);
  return out;
}

}  // namespace vallix

// libpng reports fatal errors by longjmp to png_jmpbuf; everything the encode
// changes after setting the jump lives in the caller's frame (EncodeState).
#include "scan/encode_png.h"

#include <csetjmp>
#include <string>

#include <png.h>

namespace vallix {
namespace {

struct EncodeState {
  std::vector<uint8_t> out;
  std::string error;
  std::vector<png_bytep> rows;
};

void on_error(png_structp png, png_const_charp message) {
  auto* state = static_cast<EncodeState*>(png_get_error_ptr(png));
  state->error = std::string("format error encoding PNG: ") + message;
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, size_t length) {
  auto* state = static_cast<EncodeState*>(png_get_io_ptr(png));
  state->out.insert(state->out.end(), data, data + length);
}

void on_flush(png_structp) {}

bool run_encode(png_structp png, png_infop info, EncodeState* state, std::span<const uint8_t> pixels, uint32_t width,
                uint32_t height, uint32_t channels, const std::optional<std::vector<uint8_t>>& icc) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, state, on_write, on_flush);
  png_set_IHDR(png, info, width, height, 8, channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (icc && !icc->empty()) {
    png_set_iCCP(png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE, icc->data(),
                 static_cast<png_uint_32>(icc->size()));
  }
  // Level 6 of zlib: close to the smallest files at a fraction of level 9's time.
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  const size_t stride = size_t{width} * channels;
  state->rows.resize(height);
  for (uint32_t y = 0; y < height; ++y) state->rows[y] = const_cast<png_bytep>(pixels.data() + y * stride);
  png_write_image(png, state->rows.data());
  png_write_end(png, info);
  return true;
}

}  // namespace

Expected<std::vector<uint8_t>> encode_png(std::span<const uint8_t> pixels, uint32_t width, uint32_t height,
                                          uint32_t channels, const std::optional<std::vector<uint8_t>>& icc_profile) {
  if ((channels != 3 && channels != 4) || pixels.size() != size_t{width} * height * channels)
    return fail("format error encoding PNG: the buffer does not match the picture's size");
  EncodeState state;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, on_error, on_warning);
  if (!png) return fail("format error encoding PNG: out of memory");
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return fail("format error encoding PNG: out of memory");
  }
  // libpng refuses a profile whose header does not match its length or
  // colour space; such a profile is left out rather than failing the copy.
  png_set_option(png, PNG_SKIP_sRGB_CHECK_PROFILE, PNG_OPTION_ON);
  png_set_benign_errors(png, 1);
  const bool ok = run_encode(png, info, &state, pixels, width, height, channels, icc_profile);
  png_destroy_write_struct(&png, &info);
  if (!ok) return fail(state.error);
  return std::move(state.out);
}

}  // namespace vallix

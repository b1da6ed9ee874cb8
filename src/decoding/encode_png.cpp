// libpng reports fatal errors by longjmp; everything with a destructor is
// made before the jump is set, so none is skipped.
#include "decoding/encode_png.h"

#include <png.h>

#include <csetjmp>
#include <string>

namespace vallix {
namespace {

struct EncodeState {
  std::vector<uint8_t> out;
  std::string error;
};

void on_error(png_structp png, png_const_charp message) {
  static_cast<EncodeState*>(png_get_error_ptr(png))->error = message ? message : "PNG encoding failed";
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_write(png_structp png, png_bytep data, png_size_t length) {
  auto& out = static_cast<EncodeState*>(png_get_io_ptr(png))->out;
  out.insert(out.end(), data, data + length);
}

void on_flush(png_structp) {}

}  // namespace

Expected<std::vector<uint8_t>> encode_png(uint32_t width, uint32_t height, bool alpha,
                                          const std::vector<uint8_t>& samples,
                                          const std::optional<std::vector<uint8_t>>& icc_profile) {
  EncodeState state;
  std::vector<png_bytep> rows(height);
  const size_t stride = size_t{width} * (alpha ? 4 : 3);
  if (samples.size() < stride * height) return fail("the picture has fewer samples than its size needs");
  for (uint32_t y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(samples.data() + y * stride);

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, on_error, on_warning);
  if (!png) return fail("could not start the PNG encoder");
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return fail("could not start the PNG encoder");
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return fail(state.error);
  }
  // A profile whose header does not match its length or colour space is a
  // benign error: libpng leaves the chunk out instead of failing the save.
  png_set_benign_errors(png, 1);
  png_set_write_fn(png, &state, on_write, on_flush);
  png_set_IHDR(png, info, width, height, 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (icc_profile && !icc_profile->empty())
    png_set_iCCP(png, info, "ICC profile", PNG_COMPRESSION_TYPE_BASE, icc_profile->data(),
                 static_cast<png_uint_32>(icc_profile->size()));
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::move(state.out);
}

}  // namespace vallix

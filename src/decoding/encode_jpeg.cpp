// libjpeg reports fatal errors through a callback that must not return; ours
// longjmps back to the one place that set the jump. Everything with a
// destructor is created before the jump is set, so none is skipped.
#include "decoding/encode_jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <jpeglib.h>

#include "decoding/jpeg_error.h"

namespace vallix {

Expected<std::vector<uint8_t>> encode_jpeg(const Rgb8Image& image, int quality) {
  jpeg_compress_struct cinfo{};
  JpegErrorManager err{};
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  std::vector<JSAMPROW> rows;
  std::vector<uint8_t> out;

  cinfo.err = install_jpeg_errors(err);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return fail(err.message);
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &buffer, &length);
  cinfo.image_width = image.width;
  cinfo.image_height = image.height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);  // TRUE: baseline tables (1 ... 255)
  for (int c = 0; c < cinfo.num_components; ++c) {
    cinfo.comp_info[c].h_samp_factor = 1;
    cinfo.comp_info[c].v_samp_factor = 1;
  }
  // Sides beyond what JPEG allows, and pictures without pixels, are refused
  // here by the library with its own text.
  jpeg_start_compress(&cinfo, TRUE);
  rows.resize(image.height);
  const size_t stride = size_t{image.width} * 3;
  for (uint32_t y = 0; y < image.height; ++y)
    rows[y] = const_cast<JSAMPROW>(image.pixels.data() + y * stride);
  while (cinfo.next_scanline < cinfo.image_height) {
    jpeg_write_scanlines(&cinfo, rows.data() + cinfo.next_scanline, cinfo.image_height - cinfo.next_scanline);
  }
  jpeg_finish_compress(&cinfo);
  out.assign(buffer, buffer + length);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

}  // namespace vallix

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

namespace {

// jfif_minor 0 keeps the library's own header version.
Expected<std::vector<uint8_t>> encode(const Rgb8Image& image, int quality, const JpegSegments& segments,
                                     int jfif_minor) {
  if (segments.exif && segments.exif->size() > kMaxJpegSegment) return fail("the EXIF block is too long for JPEG");
  if (segments.icc_profile && segments.icc_profile->size() > kMaxJpegIccProfile)
    return fail("the ICC profile is too long for JPEG");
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
  if (jfif_minor != 0) cinfo.JFIF_minor_version = static_cast<UINT8>(jfif_minor);
  // Sides beyond what JPEG allows, and pictures without pixels, are refused
  // here by the library with its own text.
  jpeg_start_compress(&cinfo, TRUE);  // writes SOI and the JFIF APP0 segment
  if (segments.exif)
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, segments.exif->data(), static_cast<unsigned>(segments.exif->size()));
  if (segments.icc_profile && !segments.icc_profile->empty())
    jpeg_write_icc_profile(&cinfo, segments.icc_profile->data(), static_cast<unsigned>(segments.icc_profile->size()));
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

}  // namespace

Expected<std::vector<uint8_t>> encode_jpeg(const Rgb8Image& image, int quality) { return encode(image, quality, {}, 0); }

Expected<std::vector<uint8_t>> encode_jpeg(const Rgb8Image& image, int quality, const JpegSegments& segments) {
  return encode(image, quality, segments, 0);
}

Expected<std::vector<uint8_t>> encode_jpeg_copy(const Rgb8Image& image, int quality,
                                                std::span<const uint8_t> icc_profile) {
  JpegSegments segments;
  if (!icc_profile.empty()) segments.icc_profile.emplace(icc_profile.begin(), icc_profile.end());
  return encode(image, quality, segments, 2);
}

Expected<std::vector<uint8_t>> encode_jpeg_copy_segments(const Rgb8Image& image, int quality,
                                                         const JpegSegments& segments) {
  return encode(image, quality, segments, 2);
}

}  // namespace vallix

// JPEG decoding with libjpeg-turbo: whole files for the general decoder, byte
// ranges for the renditions embedded in RAW files, and header-only reads that
// let the RAW route judge candidate renditions without decoding them.
//
// Greyscale JPEGs give 8-bit luma, everything else 8-bit RGB; CMYK and YCCK
// files are converted to RGB (Adobe files store inverted CMYK). The decoded
// size is checked against the decoding limit before any pixel is allocated.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "core/expected.h"
#include "decoding/decoded_photo.h"
#include "decoding/photo_file.h"

namespace vallix {

// Decodes JPEG bytes (format fixed to JPEG, no detection).
Expected<DecodedImage> decode_jpeg_bytes(std::span<const uint8_t> bytes);

// Decodes an open JPEG file read through an 8 KiB buffer, with its ICC
// profile (APP2 "ICC_PROFILE" segments) when it has one.
Expected<DecodedPhoto> decode_jpeg_file(PhotoFile& file);

// Takes a JPEG's rows as they are decoded, so that a large picture need not
// be held whole.
class JpegRowSink {
 public:
  virtual ~JpegRowSink() = default;
  // Asked once the header is read: true takes the rows of the width x height
  // picture in `layout` as they come; false has it decoded whole.
  virtual bool accept(uint32_t width, uint32_t height, PixelLayout layout) = 0;
  // The next `count` rows, top to bottom, each `stride` bytes after the
  // previous. Rows the data ends before come as black, as in a whole decode.
  virtual void rows(const uint8_t* rows, size_t stride, uint32_t count) = 0;
};

// `decode_jpeg_file`, handing the rows to `sink` when it accepts them: the
// photo's image then holds no pixels. A failure can come after some rows were
// handed over; the sink's work is then to be thrown away.
Expected<DecodedPhoto> decode_jpeg_file(PhotoFile& file, JpegRowSink& sink);

// Width and height from the header of the JPEG at the start of the bytes;
// absent when the header does not read.
std::optional<std::pair<uint32_t, uint32_t>> read_jpeg_header_size(std::span<const uint8_t> bytes);

}  // namespace vallix

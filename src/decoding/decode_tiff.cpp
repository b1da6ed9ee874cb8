/*
 * Decodes a TIFF through libtiff, which reads the open photo by way of the callbacks here. The
 * tags are read first and decide the route: common grey and RGB layouts are copied at their own
 * sample depth, and the rest go through libtiff's RGBA reader, which gives 8 bits per channel. One
 * Client carries the read position and the first error message through the whole decode, so it
 * must outlive the TIFF handle. Each route has its size checked against the decoding limit before
 * its pixels are allocated.
 */
#include "decoding/decode_tiff.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <tiffio.h>

#include "core/stop_scope.h"
#include "decoding/decode_limits.h"

namespace vallix {
namespace {

// Reaches the I/O callbacks as their handle and on_error as its user data.
struct Client {
  PhotoFile* file;
  uint64_t position = 0;
  std::string error;
};

// A short read returns the smaller count and advances the position by just that much; a failed
// read leaves the position where it was.
tsize_t on_read(thandle_t h, tdata_t dst, tsize_t n) {
  auto* c = static_cast<Client*>(h);
  long got = c->file->read_at(c->position, dst, static_cast<size_t>(n));
  if (got < 0) return -1;
  c->position += static_cast<uint64_t>(got);
  return got;
}
tsize_t on_write(thandle_t, tdata_t, tsize_t) { return -1; }
// Moves only the stored position and touches no file. Offsets are unsigned, so a step back relies
// on wrap-around: from 100, an offset of -20 arrives as a huge value and the sum is 80.
toff_t on_seek(thandle_t h, toff_t offset, int whence) {
  auto* c = static_cast<Client*>(h);
  if (whence == SEEK_SET) c->position = offset;
  else if (whence == SEEK_CUR) c->position += offset;
  else c->position = c->file->size() + offset;
  return c->position;
}
// The file belongs to the caller, so closing the TIFF leaves it open.
int on_close(thandle_t) { return 0; }
toff_t on_size(thandle_t h) { return static_cast<Client*>(h)->file->size(); }
// Returning 0 tells libtiff that no mapping is available, so data comes through on_read.
int on_map(thandle_t, tdata_t*, toff_t*) { return 0; }
void on_unmap(thandle_t, tdata_t, toff_t) {}

// Keeps the first message, since later ones often just follow from it, cut to 511 characters. The
// non-zero return stops libtiff from calling its global handler as well.
int on_error(TIFF*, void* data, const char* module, const char* format, va_list args) {
  auto* c = static_cast<Client*>(data);
  if (c->error.empty()) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    c->error = text;
  }
  return 1;
}
int on_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};

// The fallback text is used when libtiff failed without reporting a message.
Error tiff_error(const Client& client, const char* fallback) {
  return fail(std::string("format error decoding TIFF: ") + (client.error.empty() ? fallback : client.error));
}

// The layout for a directly readable image, or none when the RGBA reader must do.
std::optional<PixelLayout> direct_layout(uint16_t photometric, uint16_t planar, uint16_t spp, uint16_t bps,
                                         uint16_t format) {
  // Samples stored in separate planes would need interleaving, which the row copies in read_direct
  // do not do.
  if (planar != PLANARCONFIG_CONTIG) return std::nullopt;
  if (format == SAMPLEFORMAT_IEEEFP && bps == 32 && photometric == PHOTOMETRIC_RGB) {
    if (spp == 3) return PixelLayout::Rgb32F;
    if (spp == 4) return PixelLayout::Rgba32F;
    return std::nullopt;
  }
  if (format != SAMPLEFORMAT_UINT || (bps != 8 && bps != 16)) return std::nullopt;
  const bool wide = bps == 16;
  if (photometric == PHOTOMETRIC_MINISBLACK && spp == 1) return wide ? PixelLayout::Luma16 : PixelLayout::Luma8;
  if (photometric == PHOTOMETRIC_MINISBLACK && spp == 2) return wide ? PixelLayout::LumaAlpha16 : PixelLayout::LumaAlpha8;
  if (photometric == PHOTOMETRIC_RGB && spp == 3) return wide ? PixelLayout::Rgb16 : PixelLayout::Rgb8;
  if (photometric == PHOTOMETRIC_RGB && spp == 4) return wide ? PixelLayout::Rgba16 : PixelLayout::Rgba8;
  // Palette, white-is-zero and YCbCr images, among others, end here. For example, 16-bit RGB with
  // 4 samples has already returned Rgba16, while an 8-bit palette image gets no layout.
  return std::nullopt;
}

// Strips or tiles decoded by libtiff and copied row by row into the image.
Expected<DecodedImage> read_direct(TIFF* tif, Client& client, uint32_t w, uint32_t h, PixelLayout layout) {
  DecodedImage image = DecodedImage::zeroed(w, h, layout);
  // The samples are viewed as bytes so that one copy loop serves 8-bit, 16-bit and float images.
  // libtiff has already put them in native byte order.
  uint8_t* base = std::visit([](auto& v) { return reinterpret_cast<uint8_t*>(v.data()); }, image.samples);
  const size_t pixel_bytes = size_t{channel_count(layout)} * bytes_per_sample(layout);
  const size_t row_bytes = size_t{w} * pixel_bytes;
  if (TIFFIsTiled(tif)) {
    uint32_t tw = 0, th = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
    const tmsize_t tile_size = TIFFTileSize(tif);
    // The copy below steps through the buffer by tw pixels a row, so it must hold th full rows: a
    // 256 x 256 tile of Rgb8 needs 196,608 bytes.
    if (tw == 0 || th == 0 || tile_size <= 0 || uint64_t(tile_size) < uint64_t{tw} * th * pixel_bytes) {
      return tiff_error(client, "bad tile size");
    }
    std::vector<uint8_t> tile(static_cast<size_t>(tile_size));
    for (uint32_t ty = 0; ty < h; ty += th) {
      for (uint32_t tx = 0; tx < w; tx += tw) {
        if (TIFFReadTile(tif, tile.data(), tx, ty, 0, 0) < 0) return tiff_error(client, "could not read a tile");
        // Tiles at the right and bottom edges are stored full size, and only the part inside the
        // image is copied. With w = 1000 and tw = 256, the last tile starts at 768 and gives 232
        // columns.
        const uint32_t rows = std::min(th, h - ty), cols = std::min(tw, w - tx);
        for (uint32_t r = 0; r < rows; ++r) {
          std::memcpy(base + (size_t{ty} + r) * row_bytes + size_t{tx} * pixel_bytes,
                      tile.data() + size_t{r} * tw * pixel_bytes, size_t{cols} * pixel_bytes);
        }
      }
    }
    return image;
  }
  uint32_t rows_per_strip = h;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows_per_strip);
  // The tag's default is the largest 32-bit value, meaning a single strip. The lower bound keeps
  // the loop moving, and the inner max keeps the clamp's range valid when h is 0.
  rows_per_strip = std::clamp<uint32_t>(rows_per_strip, 1, std::max<uint32_t>(h, 1));
  const tmsize_t strip_size = TIFFStripSize(tif);
  if (strip_size <= 0) return tiff_error(client, "bad strip size");
  std::vector<uint8_t> strip(static_cast<size_t>(strip_size));
  for (uint32_t y = 0; y < h; y += rows_per_strip) {
    if (stop_requested()) return fail(kStoppedText);
    const uint32_t rows = std::min(rows_per_strip, h - y);
    const tmsize_t got = TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, y, 0), strip.data(), strip_size);
    // The last strip may be shorter: with h = 1000 and 300 rows per strip, the one at y = 900
    // needs just 100 rows. Requiring that many bytes also keeps the copy within the strip buffer.
    if (got < 0 || uint64_t(got) < uint64_t{rows} * row_bytes) return tiff_error(client, "could not read a strip");
    std::memcpy(base + size_t{y} * row_bytes, strip.data(), size_t{rows} * row_bytes);
  }
  return image;
}

// libtiff's RGBA reader, asked for the file's own orientation so that the
// raster keeps the stored row order.
Expected<DecodedImage> read_rgba(TIFF* tif, Client& client, uint32_t w, uint32_t h) {
  char message[1024] = {0};
  if (!TIFFRGBAImageOK(tif, message)) return fail(std::string("format error decoding TIFF: ") + message);
  // The caller checks the limit only for direct layouts, so this route checks here, at the
  // raster's 4 bytes per pixel.
  if (!check_decode_limit(w, h, PixelLayout::Rgba8)) return fail(kDecodeLimitText);
  TIFFRGBAImage reader;
  // The 0 asks libtiff to carry on past data errors instead of stopping at the first.
  if (!TIFFRGBAImageBegin(&reader, tif, 0, message)) return fail(std::string("format error decoding TIFF: ") + message);
  uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
  // Left alone, the reader would deliver the raster with its origin at the bottom left.
  reader.req_orientation = orientation;
  std::vector<uint32_t> raster(size_t{w} * h);
  const int ok = TIFFRGBAImageGet(&reader, raster.data(), w, h);
  const bool alpha = reader.alpha != 0;
  TIFFRGBAImageEnd(&reader);
  if (!ok) return tiff_error(client, "could not read the image");
  DecodedImage image = DecodedImage::zeroed(w, h, alpha ? PixelLayout::Rgba8 : PixelLayout::Rgb8);
  uint8_t* out = image.u8().data();
  // Each raster value packs red in its lowest byte and alpha in its highest: 0xFF0000C8 gives 200,
  // 0, 0 and, when alpha is kept, 255.
  for (uint32_t v : raster) {
    *out++ = static_cast<uint8_t>(TIFFGetR(v));
    *out++ = static_cast<uint8_t>(TIFFGetG(v));
    *out++ = static_cast<uint8_t>(TIFFGetB(v));
    if (alpha) *out++ = static_cast<uint8_t>(TIFFGetA(v));
  }
  return image;
}

}  // namespace

Expected<DecodedPhoto> decode_tiff_file(PhotoFile& file) {
  Client client{&file, 0, {}};
  std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(TIFFOpenOptionsAlloc(), TIFFOpenOptionsFree);
  // Caps any single allocation libtiff makes, so forged tags cannot make it claim more than the
  // decoding limit at once.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(kDecodeMemoryLimit));
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), on_error, &client);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), on_warning, &client);
  // The client is declared before this handle and so is destroyed after it, because closing still
  // calls back with it. The "m" in the mode turns off memory mapping.
  std::unique_ptr<TIFF, TiffCloser> tif(TIFFClientOpenExt("photo", "rm", &client, on_read, on_write, on_seek, on_close,
                                                          on_size, on_map, on_unmap, options.get()));
  if (!tif) return tiff_error(client, "not a TIFF file");

  uint32_t w = 0, h = 0;
  uint16_t spp = 1, bps = 1, photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG,
           format = SAMPLEFORMAT_UINT;
  TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &spp);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bps);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLEFORMAT, &format);
  // libtiff has no default for this tag, so a file without it is taken as grey with black at zero.
  if (!TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric)) photometric = PHOTOMETRIC_MINISBLACK;

  DecodedPhoto photo;
  uint32_t icc_length = 0;
  void* icc = nullptr;
  // The profile's memory belongs to libtiff and goes when the handle closes, hence the copy.
  if (TIFFGetField(tif.get(), TIFFTAG_ICCPROFILE, &icc_length, &icc) && icc && icc_length) {
    const auto* bytes = static_cast<const uint8_t*>(icc);
    photo.icc_profile.emplace(bytes, bytes + icc_length);
  }

  auto layout = direct_layout(photometric, planar, spp, bps, format);
  if (layout && !check_decode_limit(w, h, *layout)) return fail(kDecodeLimitText);
  auto image = layout ? read_direct(tif.get(), client, w, h, *layout) : read_rgba(tif.get(), client, w, h);
  if (!image) return std::move(image).take_error();
  photo.image = std::move(*image);
  return photo;
}

}  // namespace vallix

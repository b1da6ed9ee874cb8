/*
 * Reads a BMP with little-endian, bounds-checked reads and paints it into an image that starts out
 * black. read_header settles the size, masks and palette position; decode_bmp_file then checks the
 * format and the decode limit before it allocates the image. Run-length data goes through
 * decode_rle, which calls back for each pixel it sets, while other data is read one row at a time.
 * Both paths place rows with row_of and look up palette indices with colour.
 */
#include "decoding/decode_bmp.h"

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "core/stop_scope.h"
#include "decoding/byte_source.h"
#include "decoding/decode_limits.h"

namespace vallix {
namespace {

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6;

Error bmp_error(const char* what) { return fail(std::string("format error decoding BMP: ") + what); }

// One channel described by a bit mask, scaled to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;

  // Only the unbroken run of ones from the lowest set bit counts: 0x03E0 gives shift 5, five bits
  // and max 31. A full 32-bit mask is handled apart because shifting 1u by 32 is undefined. A zero
  // mask leaves max at 0, which get must not divide by.
  explicit Channel(uint32_t m = 0) : mask(m) {
    if (!m) return;
    shift = std::countr_zero(m);
    const int bits = std::min(32 - shift, std::countr_one(m >> shift));
    max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
  }
  // Scales with rounding to nearest: a value of 16 with max 31 gives (4080 + 15) / 31 = 132. The
  // product is 64 bits wide because a broad mask would overflow 32.
  uint8_t get(uint32_t pixel) const {
    if (!mask) return 0;
    const uint64_t v = (pixel >> shift) & max;
    return static_cast<uint8_t>((v * 255 + max / 2) / max);
  }
};

struct Header {
  uint32_t data_offset = 0;
  uint32_t header_size = 0;
  int64_t width = 0;
  int64_t height = 0;  // positive; top_down says the row order
  bool top_down = false;
  uint32_t bpp = 0;
  uint32_t compression = kRgb;
  uint32_t colours_used = 0;
  uint32_t masks[4] = {0, 0, 0, 0};  // R, G, B, A
  uint64_t palette_offset = 0;
  // Bytes per palette entry: 3 after a 12-byte header, otherwise 4.
  uint32_t palette_entry = 4;
};

// Checks only that the header can be read and the width is not negative. Compression, bit depth
// and the upper size limit are left to decode_bmp_file.
Expected<Header> read_header(ByteSource& src) {
  Header h;
  uint8_t magic[2];
  if (!src.read(0, magic, 2) || magic[0] != 'B' || magic[1] != 'M') return bmp_error("not a BMP file");
  if (!src.u32(10, false, &h.data_offset) || !src.u32(14, false, &h.header_size)) return bmp_error("truncated header");
  // This short header has unsigned 16-bit sizes and no compression field, so compression stays
  // kRgb and the rows stay bottom-up.
  if (h.header_size == 12) {
    uint16_t w, ht, planes, bpp;
    if (!src.u16(18, false, &w) || !src.u16(20, false, &ht) || !src.u16(22, false, &planes) ||
        !src.u16(24, false, &bpp)) {
      return bmp_error("truncated header");
    }
    h.width = w;
    h.height = ht;
    h.bpp = bpp;
    h.palette_entry = 3;
  } else if (h.header_size >= 40) {
    uint32_t w, ht, used;
    uint16_t bpp;
    if (!src.u32(18, false, &w) || !src.u32(22, false, &ht) || !src.u16(28, false, &bpp) ||
        !src.u32(30, false, &h.compression) || !src.u32(46, false, &used)) {
      return bmp_error("truncated header");
    }
    h.width = static_cast<int32_t>(w);
    const int32_t signed_height = static_cast<int32_t>(ht);
    h.top_down = signed_height < 0;
    // Widened before the sign is turned, since the lowest 32-bit value has no positive counterpart
    // in 32 bits.
    h.height = signed_height < 0 ? -int64_t{signed_height} : signed_height;
    h.bpp = bpp;
    h.colours_used = used;
    // The header follows a 14-byte file header, so a 40-byte one ends at offset 54.
    uint64_t after = 14 + uint64_t{h.header_size};
    if (h.compression == kBitfields || h.compression == kAlphaBitfields) {
      const int count = h.compression == kAlphaBitfields ? 4 : 3;
      // Version 2 and later headers hold the masks; a plain 40-byte header is followed by them.
      const uint64_t at = h.header_size >= 52 ? 54 : after;
      for (int i = 0; i < count; ++i) {
        if (!src.u32(at + 4 * i, false, &h.masks[i])) return bmp_error("truncated bit fields");
      }
      // The alpha mask sits after three masks, at 54 + 12 = 66. The result is ignored on purpose:
      // a failed read leaves the mask 0, which means no alpha.
      if (h.header_size >= 56 && h.compression == kBitfields) src.u32(66, false, &h.masks[3]);
      // Masks that follow the header push the palette back: three of them move it from 54 to 66.
      if (h.header_size < 52) after += 4 * count;
    }
    h.palette_offset = after;
  } else {
    return bmp_error("unsupported header size");
  }
  if (h.header_size == 12) h.palette_offset = 26;
  if (h.width < 0) return bmp_error("negative width");
  return h;
}

// A byte reader with its own position, which moves on even when the read fails. decode_rle takes
// it by value, so the caller's copy stays put.
struct Cursor {
  PhotoFile& file;
  uint64_t position;
  bool next(uint8_t* b) { return file.read_exact(position++, b, 1); }
};

// RLE8 / RLE4: draw(x, r, index) for every pixel the stream sets, r counting
// rows in file order (bottom-up). Pixels the stream skips are never drawn
// and stay black. The colours go straight into the image: an index raster
// beside it would take two more bytes per pixel than the decode limit counts.
template <class Draw>
Expected<void> decode_rle(Cursor in, const Header& h, const Draw& draw) {
  const int64_t w = h.width, height = h.height;
  int64_t x = 0, y = 0;
  // Pixels outside the image are dropped but x still advances, so an overlong run is clipped at
  // the right edge and does not wrap into the next row.
  auto put = [&](int index) {
    if (x < w && y < height) draw(static_cast<uint32_t>(x), static_cast<uint32_t>(y), index);
    ++x;
  };
  for (;;) {
    uint8_t count, value;
    if (!in.next(&count) || !in.next(&value)) return {};  // a stream cut short keeps what it drew
    if (count > 0) {
      // An RLE4 run alternates the two halves of its byte, high half first: count 3 with value
      // 0x12 draws 1, 2, 1.
      for (int i = 0; i < count; ++i) put(h.compression == kRle8 ? value : (i % 2 == 0 ? value >> 4 : value & 15));
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return {};
    } else if (value == 2) {  // delta
      uint8_t dx, dy;
      if (!in.next(&dx) || !in.next(&dy)) return {};
      // A delta only moves the position; the pixels it passes over keep their black.
      x += dx;
      y += dy;
    } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
      const int n = value;
      // Five RLE4 pixels take 3 bytes, an odd number, so one padding byte is skipped after the
      // run. Without that skip the next count would be read from the padding.
      const int bytes = h.compression == kRle8 ? n : (n + 1) / 2;
      uint8_t b = 0;
      for (int i = 0; i < n; ++i) {
        if (h.compression == kRle8) {
          if (!in.next(&b)) return {};
          put(b);
        } else {
          if (i % 2 == 0 && !in.next(&b)) return {};
          put(i % 2 == 0 ? b >> 4 : b & 15);
        }
      }
      if (bytes % 2) in.position++;
    }
    // y changes only in the escapes above, so encoded runs can skip this test with their continue.
    if (y >= height) return {};
  }
}

}  // namespace

Expected<DecodedPhoto> decode_bmp_file(PhotoFile& file) {
  FileSource src(file);
  auto header = read_header(src);
  if (!header) return std::move(header).take_error();
  const Header& h = *header;
  const bool rle = h.compression == kRle8 || h.compression == kRle4;
  // Each run-length form must match its own bit depth, because decode_rle splits bytes by the
  // compression alone.
  if (rle ? !((h.compression == kRle8 && h.bpp == 8) || (h.compression == kRle4 && h.bpp == 4))
          : !(h.compression == kRgb || h.compression == kBitfields || h.compression == kAlphaBitfields)) {
    return bmp_error("unsupported compression");
  }
  if (!(h.bpp == 1 || h.bpp == 2 || h.bpp == 4 || h.bpp == 8 || h.bpp == 16 || h.bpp == 24 || h.bpp == 32)) {
    return bmp_error("unsupported bits per pixel");
  }
  if (h.width > 0xFFFFFFFFll || h.height > 0xFFFFFFFFll) return fail(kDecodeLimitText);
  const uint32_t w = static_cast<uint32_t>(h.width), ht = static_cast<uint32_t>(h.height);

  uint32_t masks[4] = {h.masks[0], h.masks[1], h.masks[2], h.masks[3]};
  // Uncompressed 16-bit pixels are five bits per channel with the top bit unused. Giving these
  // formats masks lets them share the bit-field path below.
  if (h.compression == kRgb && h.bpp == 16) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F, masks[3] = 0;
  } else if (h.compression == kRgb && h.bpp == 32) {
    masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF, masks[3] = 0;  // the fourth byte is unused
  }
  const bool alpha = (h.bpp == 16 || h.bpp == 32) && masks[3] != 0;
  const PixelLayout layout = alpha ? PixelLayout::Rgba8 : PixelLayout::Rgb8;
  // Must come before the image is allocated, as the header alone decides how large that is.
  if (!check_decode_limit(w, ht, layout)) return fail(kDecodeLimitText);

  std::vector<uint8_t> palette;  // RGB triples
  if (h.bpp <= 8) {
    const uint32_t full = 1u << h.bpp;
    // A count of 0 means a full palette, and a larger count is cut to what the bit depth can
    // address: 256 entries at 8 bits.
    const uint32_t n = h.colours_used == 0 || h.colours_used > full ? full : h.colours_used;
    for (uint32_t i = 0; i < n; ++i) {
      uint8_t e[4];
      // A palette cut short keeps the entries read so far. Entries are stored blue, green, red and
      // turned round here.
      if (!src.read(h.palette_offset + uint64_t{i} * h.palette_entry, e, h.palette_entry)) break;
      palette.insert(palette.end(), {e[2], e[1], e[0]});
    }
  }
  // An index beyond the palette writes nothing, so the pixel stays black.
  auto colour = [&](int index, uint8_t* out) {
    if (index >= 0 && static_cast<size_t>(index) * 3 + 2 < palette.size()) {
      std::copy_n(palette.data() + static_cast<size_t>(index) * 3, 3, out);
    }
  };

  DecodedImage image = DecodedImage::zeroed(w, ht, layout);
  uint8_t* pixels = image.u8().data();
  const size_t out_stride = size_t{w} * (alpha ? 4 : 3);
  // Row r of the file (bottom-up unless top_down) is image row row_of(r).
  auto row_of = [&](uint32_t r) { return h.top_down ? r : ht - 1 - r; };

  if (rle) {
    // Run-length images have 4 or 8 bits per pixel, so alpha is false here and a pixel takes 3
    // bytes.
    auto done = decode_rle(Cursor{file, h.data_offset}, h, [&](uint32_t x, uint32_t r, int index) {
      colour(index, pixels + row_of(r) * out_stride + size_t{x} * 3);
    });
    if (!done) return std::move(done).take_error();
    return DecodedPhoto{std::move(image), std::nullopt};
  }

  // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 * 4 = 12 bytes, of
  // which 9 are used.
  const uint64_t stride = (uint64_t{w} * h.bpp + 31) / 32 * 4;
  std::vector<uint8_t> row(static_cast<size_t>(stride));
  const Channel channels[4] = {Channel(masks[0]), Channel(masks[1]), Channel(masks[2]), Channel(masks[3])};
  for (uint32_t r = 0; r < ht; ++r) {
    if (r % 64 == 0 && stop_requested()) return fail(kStoppedText);
    // Unlike a run-length stream, uncompressed data that ends early fails the whole decode.
    if (!file.read_exact(h.data_offset + uint64_t{r} * stride, row.data(), row.size())) {
      return bmp_error("the pixel data ends early");
    }
    uint8_t* out = pixels + row_of(r) * out_stride;
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* p = out + size_t{x} * (alpha ? 4 : 3);
      switch (h.bpp) {
        case 1:
        case 2:
        case 4:
        case 8: {
          // The leftmost pixel is in the highest bits: at 4 bits per pixel, x = 1 starts at bit 4
          // and is shifted by 8 - 4 - 4 = 0, the low half of the byte.
          const uint64_t bit = uint64_t{x} * h.bpp;
          const int shift = 8 - h.bpp - static_cast<int>(bit % 8);
          colour((row[bit / 8] >> shift) & ((1 << h.bpp) - 1), p);
          break;
        }
        case 24:
          // The file stores blue first.
          p[0] = row[x * 3 + 2], p[1] = row[x * 3 + 1], p[2] = row[x * 3];
          break;
        default: {
          const uint32_t v = h.bpp == 16 ? load_u16(row.data() + x * 2, false) : load_u32(row.data() + x * 4, false);
          for (int c = 0; c < 3; ++c) p[c] = channels[c].get(v);
          if (alpha) p[3] = channels[3].get(v);
          break;
        }
      }
    }
  }
  return DecodedPhoto{std::move(image), std::nullopt};
}

}  // namespace vallix

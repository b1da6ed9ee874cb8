// The general decoder and decode_for_edit across formats: layouts, the
// choice of format, limits against forged headers, and error texts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include "support/image_file_fixtures.h"
#include "decoding/decode_for_edit.h"
#include "decoding/decode_image.h"
#include "decoding/decode_jpeg.h"
#include "decoding/decode_limits.h"
#include "decoding/encode_png.h"
#include "decoding/exif_reader.h"
#include "decoding/image_size_probe.h"
#include "decoding/exif_facts.h"
#include "decoding/orientation.h"
#include "support/temp_dir.h"

namespace vallix {
namespace {

using testing::bytes_text;
using testing::quote;
using testing::run;
using testing::text_bytes;

// Bitwise CRC-32 as PNG chunks use it: start with all ones, feed the low bit first, invert at the
// end. `0u - (crc & 1)` is all ones when the low bit is set and zero otherwise, so the polynomial
// is mixed in without a branch. Inside this namespace it hides zlib's three-argument function of
// the same name.
uint32_t crc32(const uint8_t* data, size_t n) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// Overwrites four existing bytes, highest first: 30000 becomes 00 00 75 30. The buffer is not
// grown, so it must already reach `at + 4`.
void put_be32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
}
// Same in-place rule, lowest byte first. `bytes` is the field's width, so 24 as a two-byte field
// becomes 18 00.
void put_le(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// A BMP file from a header's fields and its pixel bytes.
std::vector<uint8_t> bmp(int32_t w, int32_t h, uint16_t bpp, uint32_t compression, const std::vector<uint8_t>& palette,
                         const std::vector<uint8_t>& pixels, const std::vector<uint32_t>& masks = {}) {
  // Masks lie directly after the 40-byte header, at offset 54. The longer header adds 16 bytes,
  // room for four masks of four bytes; a fifth would run into the palette.
  const uint32_t header = masks.empty() ? 40 : 56;
  std::vector<uint8_t> b(14 + header, 0);
  b[0] = 'B', b[1] = 'M';
  // Pixels start after both headers and the palette. With a 12-byte palette and no masks that is
  // 14 + 40 + 12 = 66.
  const uint32_t offset = 14 + header + static_cast<uint32_t>(palette.size());
  put_le(b, 2, offset + static_cast<uint32_t>(pixels.size()), 4);
  put_le(b, 10, offset, 4);
  put_le(b, 14, header, 4);
  put_le(b, 18, static_cast<uint32_t>(w), 4);
  // A negative height marks rows stored top first. The cast keeps the two's complement bits, so -2
  // is written as FE FF FF FF.
  put_le(b, 22, static_cast<uint32_t>(h), 4);
  put_le(b, 26, 1, 2);
  put_le(b, 28, bpp, 2);
  put_le(b, 30, compression, 4);
  // Palette entries take four bytes each, so 12 bytes are recorded as 3 colours.
  put_le(b, 46, static_cast<uint32_t>(palette.size() / 4), 4);
  for (size_t i = 0; i < masks.size(); ++i) put_le(b, 54 + 4 * i, masks[i], 4);
  b.insert(b.end(), palette.begin(), palette.end());
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

class DecodeFormats : public ::testing::Test {
 protected:
  // Builds a picture with ImageMagick inside the test's own folder. A failed conversion is
  // reported but does not stop the test, and the path is returned either way, so callers still
  // have to assert on the decode.
  std::string make(const std::string& name, const std::string& convert_args) {
    const std::string path = dir / name;
    EXPECT_TRUE(run("convert " + convert_args + " " + quote(path)));
    return path;
  }
  testing::TempDir dir;
};

TEST_F(DecodeFormats, ContentWinsForEditingAndTheExtensionForScanning) {
  const std::string png = dir / "really-a-png.jpg";
  // The `PNG:` prefix forces the format, since the converter would otherwise follow the .jpg name.
  // The two decoders then disagree: one goes by the name and fails as JPEG, the other reads the
  // content.
  ASSERT_TRUE(run("convert -size 8x6 xc:red PNG:" + quote(png)));
  auto scan = decode_image_by_extension(png);
  ASSERT_FALSE(scan);
  EXPECT_NE(scan.error().find("JPEG"), std::string::npos) << scan.error();
  auto edit = decode_for_edit(png);
  ASSERT_TRUE(edit) << edit.error();
  EXPECT_EQ(edit->image.width, 8u);
  EXPECT_EQ(edit->image.height, 6u);
}

TEST_F(DecodeFormats, LayoutsAsStored) {
  struct Case {
    const char* name;
    std::string args;
    PixelLayout layout;
  } cases[] = {
      {"rgb16.png", "-size 4x4 gradient:red-blue -depth 16 PNG48:", PixelLayout::Rgb16},
      {"rgba16.png", "-size 4x4 gradient:red-none -depth 16 PNG64:", PixelLayout::Rgba16},
      {"grey.png", "-size 4x4 gradient: -colorspace Gray -depth 8 PNG8:", PixelLayout::Rgb8},
      {"grey16.png", "-size 4x4 gradient: -colorspace Gray -depth 16 -define png:bit-depth=16 -define png:color-type=0 ", PixelLayout::Luma16},
      {"grey.jpg", "-size 4x4 gradient: -colorspace Gray ", PixelLayout::Luma8},
      {"rgb.jpg", "-size 4x4 gradient:red-blue ", PixelLayout::Rgb8},
      {"rgb16.tif", "-size 4x4 gradient:red-blue -depth 16 ", PixelLayout::Rgb16},
      {"grey.tif", "-size 4x4 gradient: -colorspace Gray -depth 8 ", PixelLayout::Luma8},
      {"rgba.tif", "-size 4x4 gradient:red-none -depth 8 ", PixelLayout::Rgba8},
      {"rgb.gif", "-size 4x4 gradient:red-blue ", PixelLayout::Rgba8},
      {"rgb.bmp", "-size 4x4 gradient:red-blue BMP3:", PixelLayout::Rgb8},
  };
  for (const auto& c : cases) {
    // The arguments and the path are joined without a separator. Each `args` therefore ends either
    // in a format prefix such as `PNG48:`, which must touch the path, or in a space.
    const std::string path = dir / c.name;
    ASSERT_TRUE(run("convert " + c.args + quote(path))) << c.name;
    auto decoded = decode_image_by_extension(path);
    ASSERT_TRUE(decoded) << c.name << ": " << decoded.error();
    EXPECT_EQ(decoded->image.layout, c.layout) << c.name;
    EXPECT_EQ(decoded->image.width, 4u) << c.name;
    // Samples are counted per channel, not per byte: a 4 x 4 Rgb16 picture has 48 of them although
    // it fills 96 bytes.
    EXPECT_EQ(decoded->image.sample_count(), 4u * 4u * channel_count(c.layout)) << c.name;
  }
  // 16-bit samples are native values: the red end of a 16-bit gradient is 65535.
  auto wide = decode_image_by_extension(dir / "rgb16.png");
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->image.u16()[0], 65535);
  auto wide_tiff = decode_image_by_extension(dir / "rgb16.tif");
  ASSERT_TRUE(wide_tiff);
  EXPECT_EQ(wide_tiff->image.u16()[0], 65535);
}

// Each file here is tiny but its header claims a huge picture. The exact limit text is compared
// because a truncated-data error would mean that the decoder had got past the size check.
TEST_F(DecodeFormats, ForgedHeadersFailBeforeAllocating) {
  const std::string limit = kDecodeLimitText;
  auto small_jpeg = testing::make_jpeg(dir.path(), 16, 16);
  auto forged_jpeg = testing::forge_jpeg_size(small_jpeg, 30000, 30000);
  EXPECT_EQ(decode_jpeg_bytes(forged_jpeg).error(), limit);
  EXPECT_EQ(decode_for_edit(dir.write("huge.jpg", bytes_text(forged_jpeg))).error(), limit);

  ASSERT_TRUE(run("convert -size 16x16 xc:red PNG24:" + quote(dir / "small.png")));
  auto png = text_bytes(testing::read_file(dir / "small.png"));
  // Width and height follow the 8-byte signature and the chunk's 4-byte length and 4-byte type, so
  // they sit at 16 and 20. The header data is 13 bytes long, which puts its CRC at 29. The CRC has
  // to be renewed, or the chunk could be refused as corrupt before its size is looked at.
  put_be32(png, 16, 30000);
  put_be32(png, 20, 30000);
  put_be32(png, 29, crc32(png.data() + 12, 17));  // IHDR's CRC over type and data
  EXPECT_EQ(decode_for_edit(dir.write("huge.png", bytes_text(png))).error(), limit);

  // The four FF bytes claim a 65535 x 65535 screen. The length 13 is given explicitly because the
  // literal contains NULs and would otherwise end at the first one.
  std::vector<uint8_t> gif = text_bytes(std::string("GIF89a\xFF\xFF\xFF\xFF\x00\x00\x00", 13));
  gif.resize(64, 0);
  EXPECT_EQ(decode_for_edit(dir.write("huge.gif", bytes_text(gif))).error(), limit);

  EXPECT_EQ(decode_for_edit(dir.write("huge.bmp", bytes_text(bmp(30000, 30000, 24, 0, {}, {0, 0, 0, 0})))).error(),
            limit);

  // Describes one uncompressed RGB strip. Its byte count agrees with the claimed size, 30000 *
  // 30000 * 3 = 2700000000, so the size is the reason for refusal rather than a contradiction
  // between tags. That count fits 32 unsigned bits but not 32 signed ones.
  testing::TiffBuilder tiff;
  tiff.add_long(0, 256, 30000);
  tiff.add_long(0, 257, 30000);
  tiff.add_raw(0, 258, 3, 3, {8, 0, 8, 0, 8, 0});
  tiff.add_short(0, 259, 1);
  tiff.add_short(0, 262, 2);
  tiff.add_long(0, 273, 8);
  tiff.add_short(0, 277, 3);
  tiff.add_long(0, 278, 30000);
  tiff.add_long(0, 279, 2700000000u);
  EXPECT_EQ(decode_for_edit(dir.write("huge.tif", bytes_text(tiff.finish()))).error(), limit);

  // WebP: a small lossless image whose header claims 16384 x 16384.
  ASSERT_TRUE(run("convert -size 4x4 xc:red " + quote(dir / "small.png") + " && cwebp -quiet -lossless " +
                  quote(dir / "small.png") + " -o " + quote(dir / "small.webp")));
  auto webp = text_bytes(testing::read_file(dir / "small.webp"));
  // The offsets below hold only when the lossless chunk comes first in the container, so a file
  // laid out differently must stop the test here.
  ASSERT_EQ(bytes_text(std::vector<uint8_t>(webp.begin() + 12, webp.begin() + 16)), "VP8L");
  // The lossless header packs width minus one and height minus one into 14 bits each, hence 16383
  // for 16384. The top four bits, alpha flag and version, are taken from the old byte 24; changing
  // the version could make the file fail for another reason.
  const uint32_t bits = 16383u | 16383u << 14 | (uint32_t{webp[24]} >> 4 << 28);
  put_le(webp, 21, bits, 4);
  EXPECT_EQ(decode_for_edit(dir.write("huge.webp", bytes_text(webp))).error(), limit);
}

TEST_F(DecodeFormats, ErrorTexts) {
  EXPECT_EQ(decode_for_edit(dir / "missing.jpg").error(), "No such file or directory (os error 2)");
  EXPECT_EQ(decode_image_by_extension(dir / "missing.jpg").error(), "No such file or directory (os error 2)");
  // For a .heic name a missing file gives the same text as broken content, unlike the system error
  // reported for a missing .jpg.
  EXPECT_EQ(decode_for_edit(dir / "missing.heic").error(), "could not decode");
  EXPECT_EQ(decode_for_edit(dir.write("broken.heic", "not a heif file")).error(), "could not decode");

  // AVIF is recognised by its leading bytes or its name, and refused.
  const std::string avif_bytes = std::string("\0\0\0\x1C" "ftypavif\0\0\0\0avifmif1miaf", 28);
  // The leading 1C is the box size, 28, which is also the length passed for this NUL-filled
  // literal. The literal is split after `\x1C` because the following f would be read as another
  // hex digit.
  EXPECT_EQ(decode_for_edit(dir.write("a.avif", avif_bytes)).error(), kAvifUnsupported);
  EXPECT_EQ(decode_for_edit(dir.write("named.jpg", avif_bytes)).error(), kAvifUnsupported);
  EXPECT_EQ(decode_image_by_extension(dir / "a.avif").error(), kAvifUnsupported);

  // Neither the bytes nor the name identify a format here. The message quotes an unknown
  // extension, and a name without one gets its own text.
  EXPECT_EQ(decode_for_edit(dir.write("a.xyz", "plain text")).error(),
            "the file extension .xyz was not recognised as an image format");
  EXPECT_EQ(decode_for_edit(dir.write("noext", "plain text")).error(), "the image format could not be determined");
  // Broken data in each decoder gives an error, never a crash.
  for (const char* name : {"bad.jpg", "bad.png", "bad.gif", "bad.bmp", "bad.tif", "bad.webp"}) {
    // The bytes open like a JPEG, so bad.jpg gets past its signature and fails later, while the
    // other decoders receive a foreign signature.
    auto result = decode_image_by_extension(dir.write(name, std::string("\xFF\xD8\xFF\xE0garbage", 11)));
    EXPECT_FALSE(result) << name;
  }
}

TEST_F(DecodeFormats, OnlyRegularFilesAreOpened) {
  // A FIFO with a photo's name must not make the reader wait for a writer.
  const std::string fifo = dir / "pipe.jpg";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(decode_for_edit(fifo).error(), "not a regular file");
  EXPECT_EQ(decode_image_by_extension(fifo).error(), "not a regular file");
  // The metadata readers report no error for such a file but fall back: orientation 1, no size,
  // and for the date the value passed in, here 7.
  EXPECT_EQ(read_exif_orientation(fifo), 1);
  EXPECT_FALSE(probe_image_size(fifo));
  EXPECT_EQ(exif_taken(fifo, 7), 7);
  EXPECT_EQ(decode_for_edit(dir.path()).error(), "not a regular file");
  EXPECT_EQ(decode_image_by_extension(dir.path() + "/sub.jpg/.").error(), "No such file or directory (os error 2)");
}

TEST_F(DecodeFormats, CmykJpegColours) {
  const std::string path =
      make("cmyk.jpg", "-size 48x16 xc:red -fill lime -draw 'rectangle 16,0 31,15' -fill blue -draw "
                       "'rectangle 32,0 47,15' -colorspace CMYK -quality 95");
  auto decoded = decode_for_edit(path);
  ASSERT_TRUE(decoded) << decoded.error();
  ASSERT_EQ(decoded->image.layout, PixelLayout::Rgb8);
  const auto& px = decoded->image.u8();
  const int want[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  for (int block = 0; block < 3; ++block) {
    // Samples the centre of each 16-pixel block, row 8 and column 8, 24 or 40, away from the edges
    // where JPEG blurs neighbouring colours. For block 1 the offset is (8 * 48 + 24) * 3 = 1224.
    // The tolerance of 24 absorbs lossy coding and the trip through CMYK.
    const uint8_t* p = px.data() + (size_t{8} * 48 + 8 + 16 * block) * 3;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], want[block][c], 24) << "block " << block << " channel " << c;
  }
}

TEST_F(DecodeFormats, GifFirstFrameOnTheLogicalScreen) {
  // A 10 x 10 red frame at (5, 5) of a 30 x 20 screen, then a second, blue frame.
  ASSERT_TRUE(run("convert -size 10x10 xc:red -repage 30x20+5+5 \\( -size 30x20 xc:blue -repage 30x20+0+0 \\) " +
                  quote(dir / "anim.gif")));
  auto decoded = decode_for_edit(dir / "anim.gif");
  ASSERT_TRUE(decoded) << decoded.error();
  ASSERT_EQ(decoded->image.width, 30u);
  ASSERT_EQ(decoded->image.height, 20u);
  const auto& px = decoded->image.u8();
  // Four bytes per pixel, because GIF frames decode with alpha; a row is the screen's 30 pixels
  // wide, not the frame's 10.
  auto at = [&](int x, int y) { return px.data() + (size_t(y) * 30 + x) * 4; };
  EXPECT_EQ(at(0, 0)[3], 0);  // outside the frame: transparent
  EXPECT_EQ(at(6, 6)[0], 255);
  EXPECT_EQ(at(6, 6)[2], 0);
  EXPECT_EQ(at(6, 6)[3], 255);
  // The blue second frame covers the whole screen, so a transparent pixel here shows that it was
  // not drawn over the first.
  EXPECT_EQ(at(20, 16)[3], 0);
}

TEST_F(DecodeFormats, BmpVariants) {
  // 2 x 2 pixels, rows given top first: red green / blue white.
  const std::vector<uint8_t> top = {0, 0, 255, 0, 255, 0, 0, 0}, bottom = {255, 0, 0, 255, 255, 255, 0, 0};
  // Joins two stored rows in file order. Each row holds two blue-green-red pixels, 6 bytes, padded
  // with two zeros to the multiple of four that BMP requires.
  auto rows = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    std::vector<uint8_t> out(a);
    out.insert(out.end(), b.begin(), b.end());
    return out;
  };
  // Decoded order: red-green-blue, top row first, without padding. Both 24-bit files must give it,
  // although one stores the bottom row first and the other, with height -2, the top row.
  const std::vector<uint8_t> want = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  // In the RLE8 data a pair is a count and an index: 2 2 is two blue pixels, 0 0 ends the row, 1 0
  // and 1 1 are one red and one green, and 0 1 ends the picture. In the 5-6-5 data the bytes 00 F8
  // form F800, all five red bits set, which must widen to 255 rather than stay at 31.
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    std::vector<uint8_t> expected;
  } cases[] = {
      {"bottom-up", bmp(2, 2, 24, 0, {}, rows(bottom, top)), want},
      {"top-down", bmp(2, -2, 24, 0, {}, rows(top, bottom)), want},
      // 8-bit palette, RLE8: row 0 (bottom) = two of index 2, row 1 = index 0 then 1.
      {"rle8",
       bmp(2, 2, 8, 1, {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0},
           {2, 2, 0, 0, 1, 0, 1, 1, 0, 1}),
       {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255}},
      // 16-bit 5-6-5 bit fields, top-down: white, red / green, blue.
      {"565",
       bmp(2, -2, 16, 3, {}, {0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00}, {0xF800, 0x07E0, 0x001F}),
       {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255}},
  };
  for (const auto& c : cases) {
    auto decoded = decode_for_edit(dir.write(std::string(c.name) + ".bmp", bytes_text(c.file)));
    ASSERT_TRUE(decoded) << c.name << ": " << decoded.error();
    EXPECT_EQ(decoded->image.layout, PixelLayout::Rgb8) << c.name;
    EXPECT_EQ(decoded->image.u8(), c.expected) << c.name;
  }
  // 32-bit with an alpha mask keeps alpha.
  auto rgba = bmp(1, 1, 32, 3, {}, {0x11, 0x22, 0x33, 0x80}, {0xFF0000, 0xFF00, 0xFF, 0xFF000000});
  // Read as a little-endian number the pixel is 80332211. The masks pick 33 as red, 22 as green,
  // 11 as blue and 80 as alpha.
  auto decoded = decode_for_edit(dir.write("alpha.bmp", bytes_text(rgba)));
  ASSERT_TRUE(decoded) << decoded.error();
  EXPECT_EQ(decoded->image.layout, PixelLayout::Rgba8);
  EXPECT_EQ(decoded->image.u8(), (std::vector<uint8_t>{0x33, 0x22, 0x11, 0x80}));
}

TEST_F(DecodeFormats, IccProfileKeptFromJpeg) {
  auto jpeg = testing::make_jpeg(dir.path(), 8, 8);
  const std::string profile = "not a real profile, but bytes the decoder must hand on";
  // The 14 bytes are the identifier with its NUL, then piece number 1 of 1, so the profile is
  // complete in this segment.
  std::string app2 = std::string("ICC_PROFILE\0\x01\x01", 14) + profile;
  std::string segment = "\xFF\xE2";
  // The segment length is big-endian and counts its own two bytes: 54 profile bytes + 14 + 2 = 70,
  // stored as 00 46.
  segment += char((app2.size() + 2) >> 8);
  segment += char((app2.size() + 2) & 0xFF);
  segment += app2;
  std::string file = bytes_text(jpeg);
  // The first two bytes are the start-of-image marker, which must stay in front.
  file.insert(2, segment);
  auto decoded = decode_for_edit(dir.write("icc.jpg", file));
  ASSERT_TRUE(decoded) << decoded.error();
  ASSERT_TRUE(decoded->icc_profile);
  EXPECT_EQ(bytes_text(*decoded->icc_profile), profile);
  EXPECT_FALSE(decode_for_edit(dir.write("plain.jpg", bytes_text(jpeg)))->icc_profile);
}

// A PNG's colour profile is handed on however short its chunk (libpng's own
// reading drops one under 92 bytes); a chunk that does not inflate, or
// inflates beyond 8 MB, leaves the picture readable without one.
TEST_F(DecodeFormats, IccProfileKeptFromPng) {
  auto png = encode_png(2, 2, false, std::vector<uint8_t>(12, 7));
  ASSERT_TRUE(png) << png.error();
  auto with_profile_chunk = [&](const std::string& profile, bool compressed) {
    // The body starts with the profile name "p", its NUL terminator and compression method 0.
    std::string body = std::string("p\0\0", 3);
    if (compressed) {
      // `size` goes in as the buffer's capacity and comes back as the packed length. Without the
      // resize below, unused zero bytes would be stored as part of the chunk.
      uLongf size = compressBound(profile.size());
      std::string packed(size, '\0');
      compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(profile.data()),
                profile.size(), 9);
      packed.resize(size);
      body += packed;
    } else {
      body += profile;
    }
    std::string chunk;
    // The length field counts the body alone, whereas the CRC also covers the type, which is why
    // the checksum starts 4 bytes into the chunk.
    for (int i = 0; i < 4; ++i) chunk += char(body.size() >> (24 - 8 * i));
    chunk += "iCCP" + body;
    const uint32_t crc = crc32(reinterpret_cast<const uint8_t*>(chunk.data() + 4), chunk.size() - 4);
    for (int i = 0; i < 4; ++i) chunk += char(crc >> (24 - 8 * i));
    std::string file = bytes_text(*png);
    file.insert(33, chunk);  // right after the header chunk
    return file;
  };
  const std::string small(140, 'p');
  // The uncompressed case starts with the byte 70 hex, which is no valid zlib header. Nine million
  // zeros pack into a small chunk, so only the inflated size can reveal that it passes the limit.
  const struct {
    const char* name;
    std::string file;
    std::optional<std::string> profile;
  } cases[] = {
      {"small", with_profile_chunk(small, true), small},
      {"not-zlib", with_profile_chunk(small, false), std::nullopt},
      {"huge", with_profile_chunk(std::string(9'000'000, '\0'), true), std::nullopt},
  };
  for (const auto& c : cases) {
    auto decoded = decode_for_edit(dir.write(std::string(c.name) + ".png", c.file));
    ASSERT_TRUE(decoded) << c.name << ": " << decoded.error();
    EXPECT_EQ(decoded->image.width, 2u) << c.name;
    // Comparing optionals covers both outcomes at once: a dropped profile and one with altered
    // bytes each fail.
    EXPECT_EQ(decoded->icc_profile ? std::optional(bytes_text(*decoded->icc_profile)) : std::nullopt, c.profile)
        << c.name;
  }
}

}  // namespace
}  // namespace vallix

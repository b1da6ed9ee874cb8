/*
 * Saves copies of photos without their metadata and takes the results apart. Small JPEGs and PNGs
 * are built in memory, with tags put in by hand or by exiftool, then stripped or saved. Walkers
 * over JPEG segments and PNG chunks show what survived, and whether the coded picture is still the
 * same byte for byte. The tests follow each road: a lossless copy of an upright JPEG, a fresh
 * encoding of a turned or damaged one, and the choice between PNG and JPEG by content, alpha and
 * destination.
 */
#include "trash/save_without_metadata.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "decoding/decode_image.h"
#include "decoding/encode_jpeg.h"
#include "decoding/encode_png.h"
#include "support/temp_dir.h"
#include "trash/strip_jpeg_metadata.h"

namespace vallix {
namespace {

using testing::read_file;
using testing::TempDir;

using Bytes = std::vector<uint8_t>;

// Red grows to the right, green downwards and blue along the diagonal, so the picture has detail
// in both directions. At a width of 48 the last column has red 47 * 255 / 48 = 249.
Rgb8Image gradient(uint32_t w, uint32_t h) {
  Rgb8Image image{w, h, std::vector<uint8_t>(size_t{w} * h * 3)};
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* p = &image.pixels[(size_t{y} * w + x) * 3];
      p[0] = static_cast<uint8_t>(x * 255 / w);
      p[1] = static_cast<uint8_t>(y * 255 / h);
      p[2] = static_cast<uint8_t>((x + y) & 0xFF);
    }
  return image;
}

Bytes segment(uint8_t marker, const std::string& payload) {
  // The length field counts its own two bytes but not the marker. "a comment" has 9 bytes, so the
  // field holds 11, high byte first. A payload may have at most 65533 bytes.
  const size_t length = payload.size() + 2;
  Bytes s{0xFF, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length & 0xFF)};
  s.insert(s.end(), payload.begin(), payload.end());
  return s;
}

// A 128-byte ICC header of the given colour space and no tags.
std::string icc_profile(const char* space) {
  // The 128 header bytes are followed by a four-byte tag count of zero, 132 in all. The size
  // stands in the first four bytes, high byte first, so just the fourth is set.
  std::string p(132, '\0');
  p[3] = static_cast<char>(132);
  // The name must have exactly four characters, hence the space in "RGB ". Any other length would
  // shift the signature that belongs at offset 36.
  p.replace(16, 4, space);
  p.replace(36, 4, "acsp");
  return p;
}

// A JPEG with metadata of every kind this system drops or keeps, inserted
// after the JFIF header, and bytes after the end marker.
Bytes tagged_jpeg(const std::string& icc_space = "RGB ") {
  Bytes plain = *encode_jpeg(gradient(48, 32), 80);
  // Start marker, APP0 marker, then the length at bytes 4 and 5. The usual JFIF length of 16 gives
  // offset 20. This relies on the encoder putting APP0 first.
  const size_t after_app0 = 2 + 2 + (size_t{plain[4]} << 8 | plain[5]);
  Bytes extra;
  auto add = [&](const Bytes& s) { extra.insert(extra.end(), s.begin(), s.end()); };
  using namespace std::string_literals;
  // The s suffix keeps the zero bytes inside these literals; without it each payload would end at
  // its first one.
  add(segment(0xE1, "Exif\0\0MM\0*\0\0\0\x08\0\0"s));
  add(segment(0xE1, "http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>"s));
  // The two bytes after the name say that this is chunk 1 of 1.
  add(segment(0xE2, "ICC_PROFILE\0\x01\x01"s + icc_profile(icc_space.c_str())));
  add(segment(0xE2, "MPF\0II*\0"s));
  add(segment(0xED, "Photoshop 3.0\0"s));
  // This segment tells a decoder how the colours are coded, so the strip has to keep it although
  // it is no part of the picture data.
  add(segment(0xEE, "Adobe\0\x64\0\0\0\0\x01"s));
  add(segment(0xFE, "a comment"));
  plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(after_app0), extra.begin(), extra.end());
  // It starts like another JPEG but has no end marker, so a search for FF D9 from the back still
  // finds the real one.
  const std::string trailer = "\xFF\xD8 second picture of a multi-picture file";
  plain.insert(plain.end(), trailer.begin(), trailer.end());
  return plain;
}

void write_bytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Bytes bytes_of(const std::string& path) {
  const std::string s = read_file(path);
  return Bytes(s.begin(), s.end());
}

// From the first start-of-scan marker to the end marker, inclusive.
Bytes scan_data(const Bytes& jpeg) {
  // Goes from segment to segment by length, since a payload may itself contain the bytes FF DA.
  // The first two bytes are the start marker, which has no length.
  size_t sos = 2;
  while (sos + 1 < jpeg.size() && !(jpeg[sos] == 0xFF && jpeg[sos + 1] == 0xDA))
    sos += 2 + (size_t{jpeg[sos + 2]} << 8 | jpeg[sos + 3]);
  // The end is sought from the back, past any trailing bytes. Those must not hold FF D9
  // themselves, or they would count as picture data.
  size_t eoi = jpeg.size() - 2;
  while (eoi > sos && !(jpeg[eoi] == 0xFF && jpeg[eoi + 1] == 0xD9)) --eoi;
  return Bytes(jpeg.begin() + static_cast<std::ptrdiff_t>(sos), jpeg.begin() + static_cast<std::ptrdiff_t>(eoi + 2));
}

// The markers of the segments before the scan, with their payloads.
std::vector<std::pair<uint8_t, std::string>> header_segments(const Bytes& jpeg) {
  std::vector<std::pair<uint8_t, std::string>> out;
  size_t p = 2;
  while (p + 4 <= jpeg.size() && jpeg[p] == 0xFF && jpeg[p + 1] != 0xDA) {
    // The payload is two bytes shorter than the length. With 11 it runs from p + 4 to p + 13,
    // which is also where the next segment begins.
    const size_t length = size_t{jpeg[p + 2]} << 8 | jpeg[p + 3];
    out.emplace_back(jpeg[p + 1], std::string(jpeg.begin() + static_cast<std::ptrdiff_t>(p + 4),
                                              jpeg.begin() + static_cast<std::ptrdiff_t>(p + 2 + length)));
    p += 2 + length;
  }
  return out;
}

std::vector<std::string> png_chunks(const Bytes& png) {
  std::vector<std::string> names;
  // Starts behind the 8-byte PNG signature. Each step passes a length, a name and a checksum of
  // four bytes each, plus the data: the 13 bytes of IHDR lead from 8 to 33.
  for (size_t p = 8; p + 8 <= png.size();) {
    const size_t length = size_t{png[p]} << 24 | size_t{png[p + 1]} << 16 | size_t{png[p + 2]} << 8 | png[p + 3];
    names.emplace_back(png.begin() + static_cast<std::ptrdiff_t>(p + 4),
                       png.begin() + static_cast<std::ptrdiff_t>(p + 8));
    p += 12 + length;
  }
  return names;
}

bool has_exiftool() { return std::system("exiftool -ver >/dev/null 2>&1") == 0; }

// Gives the tags exiftool finds as text, empty when there are none. The path stands in single
// quotes for the shell, so it must not contain one. The output file stays beside the photo and
// counts in any later listing of that folder.
std::string exiftool_metadata(const std::string& path) {
  const std::string command =
      "exiftool -q -q -s -EXIF:all -XMP:all -IPTC:all -Comment -GPS:all '" + path + "' > '" + path + ".tags' 2>&1";
  (void)std::system(command.c_str());
  return read_file(path + ".tags");
}

TEST(StripJpegMetadata, KeepsTheImageDataByteForByte) {
  const Bytes input = tagged_jpeg();
  auto stripped = strip_jpeg_metadata(input);
  ASSERT_TRUE(stripped);
  EXPECT_EQ(scan_data(*stripped), scan_data(input));
  EXPECT_EQ(stripped->back(), 0xD9);  // nothing after the end marker
  std::vector<uint8_t> markers;
  for (const auto& [marker, payload] : header_segments(*stripped)) markers.push_back(marker);
  // JFIF, the ICC chunk, Adobe, then the tables and frame of the encoder.
  ASSERT_GE(markers.size(), 3u);
  EXPECT_EQ(markers[0], 0xE0);
  EXPECT_EQ(markers[1], 0xE2);
  EXPECT_EQ(markers[2], 0xEE);
  // No application segment, E0 to EF, may follow the three kept ones, so Exif, XMP, the
  // multi-picture index and the Photoshop block are gone.
  for (size_t i = 3; i < markers.size(); ++i) EXPECT_TRUE(markers[i] < 0xE0 || markers[i] > 0xEF) << int(markers[i]);
  // The twelve bytes include the closing zero of the name, so the length has to be given.
  EXPECT_EQ(header_segments(*stripped)[1].second.substr(0, 12), std::string("ICC_PROFILE\0", 12));
}

TEST(StripJpegMetadata, BrokenStructuresFail) {
  const Bytes good = *encode_jpeg(gradient(8, 8), 80);
  // Cuts off the two bytes of the end marker.
  Bytes no_end(good.begin(), good.end() - 2);
  Bytes garbage = good;
  // Puts two bytes that are no marker where the first segment should start.
  garbage.insert(garbage.begin() + 2, {0x12, 0x34});
  Bytes overlong = good;
  overlong[4] = 0xFF;  // APP0 longer than the file
  // The last two inputs are half a start marker and a start marker with nothing behind it.
  for (const Bytes& broken : {no_end, garbage, overlong, Bytes{0xFF}, Bytes{0xFF, 0xD8}})
    EXPECT_FALSE(strip_jpeg_metadata(broken));
}

TEST(SaveWithoutMetadata, AnUprightTaggedJpegIsCopiedLosslessly) {
  TempDir dir;
  const std::string photo = dir / "x.jpg";
  write_bytes(photo, tagged_jpeg());
  if (has_exiftool()) {
    // What a camera or an editor writes, by the common tool's own hand.
    ASSERT_EQ(std::system(("exiftool -q -overwrite_original -Make=Cam -Model=One -GPSLatitude=48.1 "
                           "-GPSLatitudeRef=N -XMP:Title=Secret -Comment=hello '" +
                           photo + "'")
                              .c_str()),
              0);
    // Makes sure the tag really was written; otherwise the empty result at the end would prove
    // nothing.
    ASSERT_NE(exiftool_metadata(photo).find("Secret"), std::string::npos);
  }
  // Takes the plain name, so the copy has to be number 2.
  dir.write("x (no EXIF).jpg", "an earlier copy");

  auto saved = save_without_metadata(photo, photo, "no EXIF", std::nullopt);
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(*saved, dir / "x (no EXIF) 2.jpg");
  const Bytes copy = bytes_of(*saved);
  // The photo is read again from disk because exiftool may have rewritten it. Equal scan data
  // means that the picture was copied and not encoded anew.
  EXPECT_EQ(scan_data(copy), scan_data(bytes_of(photo)));
  // E1 carries Exif and XMP, FE a comment. This check needs no exiftool, so it holds on every
  // machine.
  for (const auto& [marker, payload] : header_segments(copy)) {
    EXPECT_NE(marker, 0xE1);
    EXPECT_NE(marker, 0xFE);
  }
  if (has_exiftool()) {
    EXPECT_EQ(exiftool_metadata(*saved), "");
  }
}

TEST(SaveWithoutMetadata, ATurnedJpegIsEncodedUprightAtQuality92) {
  TempDir dir;
  const std::string photo = dir / "turned.jpg";
  write_bytes(photo, tagged_jpeg());
  if (!has_exiftool()) GTEST_SKIP() << "exiftool is not installed";
  // The # makes exiftool take 6 as the raw value. It asks for a quarter turn on display, so the
  // stored 48 x 32 picture has to come out as 32 x 48.
  ASSERT_EQ(std::system(("exiftool -q -overwrite_original -Orientation#=6 '" + photo + "'").c_str()), 0);

  auto saved = save_without_metadata(photo, photo, "plain", std::nullopt);
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(*saved, dir / "turned (plain).jpg");
  auto decoded = decode_image_by_content(*saved);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->image.width, 32u);
  EXPECT_EQ(decoded->image.height, 48u);
  // Only JFIF 1.02 and the RGB profile before the tables; the tables those of
  // quality 92; every component sampled 1 x 1.
  const auto segments = header_segments(bytes_of(*saved));
  ASSERT_GE(segments.size(), 2u);
  EXPECT_EQ(segments[0].first, 0xE0);
  EXPECT_EQ(segments[0].second.substr(0, 7), std::string("JFIF\0\x01\x02", 7));
  EXPECT_EQ(segments[1].first, 0xE2);
  // Quantisation tables depend on the quality and not on the picture, so any image encoded at 92
  // gives the tables to compare with.
  const auto reference = header_segments(*encode_jpeg_copy(gradient(32, 48), 92, {}));
  std::vector<std::string> tables, reference_tables;
  for (const auto& [m, p] : segments) {
    EXPECT_TRUE(m < 0xE0 || m == 0xE0 || m == 0xE2) << int(m);
    if (m == 0xDB) tables.push_back(p);
    if (m == 0xC0) {
      // The frame header has 6 bytes of precision, height, width and component count, then 3 bytes
      // for each component.
      ASSERT_EQ(p.size(), 6u + 3 * 3);
      // The second byte of a component holds its sampling factors, here at offsets 7, 10 and 13.
      // 0x11 means 1 across and 1 down, so colour is kept at full resolution.
      for (int c = 0; c < 3; ++c) EXPECT_EQ(static_cast<uint8_t>(p[6 + c * 3 + 1]), 0x11);
    }
  }
  for (const auto& [m, p] : reference)
    if (m == 0xDB) reference_tables.push_back(p);
  EXPECT_EQ(tables, reference_tables);
  // The orientation must be gone too, or a viewer would turn the upright picture once more.
  EXPECT_EQ(exiftool_metadata(*saved), "");
}

TEST(SaveWithoutMetadata, AGreyProfileIsNotCarriedIntoAnRgbCopy) {
  if (!has_exiftool()) GTEST_SKIP() << "exiftool is not installed";
  TempDir dir;
  const std::string photo = dir / "grey.jpg";
  write_bytes(photo, tagged_jpeg("GRAY"));
  // Orientation 3 is a half turn. It forces the decode and encode road, as an upright JPEG would
  // keep its profile in the lossless copy.
  ASSERT_EQ(std::system(("exiftool -q -overwrite_original -Orientation#=3 '" + photo + "'").c_str()), 0);
  auto saved = save_without_metadata(photo, photo, "p", std::nullopt);
  ASSERT_TRUE(saved) << saved.error();
  // The new pixels are RGB, which a grey profile does not describe, so no ICC segment may appear.
  for (const auto& [marker, payload] : header_segments(bytes_of(*saved))) EXPECT_NE(marker, 0xE2);
}

TEST(SaveWithoutMetadata, FormatsAndDestinations) {
  TempDir dir;
  const std::string jpeg_named_png = dir / "really-a-jpeg.png";
  write_bytes(jpeg_named_png, tagged_jpeg());
  const std::string png = dir / "p.png";
  // 4 x 3 pixels need 36 bytes as RGB. The next picture has alpha and needs 48.
  write_bytes(png, *encode_png(4, 3, false, std::vector<uint8_t>(36, 200)));
  const std::string rgba = dir / "a.png";
  write_bytes(rgba, *encode_png(4, 3, true, std::vector<uint8_t>(48, 100)));
  const std::string broken = dir / "broken.jpg";
  Bytes no_end = *encode_jpeg(gradient(16, 16), 80);
  // Without its end marker the strip refuses this file, so the save has to fall back on decoding.
  no_end.resize(no_end.size() - 2);
  write_bytes(broken, no_end);

  // A JPEG is known by its content: copied losslessly, as "jpg".
  EXPECT_EQ(*save_without_metadata(jpeg_named_png, jpeg_named_png, "c", std::nullopt), dir / "really-a-jpeg (c).jpg");
  // The ending of the photo's own name plays no part; equal scan data shows the lossless road.
  EXPECT_EQ(scan_data(bytes_of(dir / "really-a-jpeg (c).jpg")), scan_data(bytes_of(jpeg_named_png)));
  // A PNG gives a PNG of the three chunks that hold the picture.
  EXPECT_EQ(*save_without_metadata(png, png, "c", std::nullopt), dir / "p (c).png");
  EXPECT_EQ(png_chunks(bytes_of(dir / "p (c).png")), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  // A JPEG without its end marker is decoded and encoded again.
  auto re = save_without_metadata(broken, broken, "c", std::nullopt);
  ASSERT_TRUE(re) << re.error();
  EXPECT_EQ(bytes_of(*re).back(), 0xD9);

  // With a destination ending in any case of "png", every photo becomes a PNG.
  const std::string dest_png = dir / "out/COPY.PNG";
  std::filesystem::create_directory(dir / "out");
  dir.write("out/COPY.PNG", "an existing file, replaced");
  // A given destination is used as it stands and replaced when it exists, unlike the numbered
  // names beside a photo.
  EXPECT_EQ(*save_without_metadata(jpeg_named_png, jpeg_named_png, "c", dest_png), dest_png);
  EXPECT_EQ(png_chunks(bytes_of(dest_png)), (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "out"), {}), 1);  // no temporary left
  // With any other destination, alpha is dropped for a JPEG.
  const std::string dest_jpeg = dir / "out/alpha.jpg";
  EXPECT_EQ(*save_without_metadata(rgba, rgba, "c", dest_jpeg), dest_jpeg);
  auto decoded = decode_image_by_content(dest_jpeg);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->image.layout, PixelLayout::Rgb8);
  // Without one, alpha keeps the copy a PNG, RGBA.
  auto kept = save_without_metadata(rgba, rgba, "c", std::nullopt);
  ASSERT_TRUE(kept);
  // A JPEG cannot hold alpha, so a PNG is the choice when no destination asks for something else.
  EXPECT_EQ(decode_image_by_content(*kept)->image.layout, PixelLayout::Rgba8);

  EXPECT_FALSE(save_without_metadata(dir / "none.jpg", dir / "none.jpg", "c", std::nullopt));
  // A missing destination folder is an error and is not created.
  EXPECT_FALSE(save_without_metadata(png, png, "c", dir / "no/such/folder.png"));
}

TEST(SaveWithoutMetadata, PngEndings) {
  EXPECT_TRUE(path_ends_in_png("/a/b.png"));
  EXPECT_TRUE(path_ends_in_png("/a/b.PnG"));
  // The ending has to be a real extension of the last path part. ".png" is a hidden name without
  // one, "b.apng" has another, ".." is no file name and "png" has no dot.
  EXPECT_FALSE(path_ends_in_png("/a/.png"));
  EXPECT_FALSE(path_ends_in_png("/a/b.apng"));
  EXPECT_FALSE(path_ends_in_png("/a/b.png/.."));
  EXPECT_FALSE(path_ends_in_png("/a/png"));
}

}  // namespace
}  // namespace vallix

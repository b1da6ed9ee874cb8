#include "decoding/exif_reader.h"

#include <gtest/gtest.h>

#include "support/image_file_fixtures.h"
#include "decoding/orientation.h"

namespace vallix {
namespace {

using testing::TiffBuilder;

TEST(ExifReader, ReadsPrimaryExifAndGpsDirectoriesInBothByteOrders) {
  for (std::string header : {std::string("II*\0", 4), std::string("MM\0*", 4)}) {
    TiffBuilder t(header);
    t.add_short(0, 274, 6);
    t.add_ascii(0, 272, std::string("Camera\0", 7));
    int exif = t.add_directory(), gps = t.add_directory(), interop = t.add_directory();
    t.add_pointer(0, 34665, exif);
    t.add_pointer(0, 34853, gps);
    t.add_ascii(exif, 36867, std::string("2021:07:04 18:30:00\0", 20));
    t.add_pointer(exif, 40965, interop);
    t.add_ascii(interop, 1, std::string("R98\0", 4));
    t.add_rationals(gps, 2, {{48, 1}, {51, 1}, {2964, 100}});
    auto data = parse_exif_block(t.finish());
    ASSERT_TRUE(data) << header;
    EXPECT_EQ(exif_orientation(*data), 6);
    EXPECT_EQ(data->find(ExifDirectory::Primary, 272)->ascii_strings(), std::vector<std::string>{"Camera"});
    EXPECT_EQ(data->find(ExifDirectory::Exif, 36867)->ascii_strings().at(0), "2021:07:04 18:30:00");
    EXPECT_TRUE(data->find(ExifDirectory::Interop, 1));
    auto seconds = data->find(ExifDirectory::Gps, 2)->rational_at(2);
    EXPECT_EQ(seconds, (std::pair<uint32_t, uint32_t>{2964, 100}));
    // Tags are looked up in their own directory only.
    EXPECT_FALSE(data->find(ExifDirectory::Primary, 36867));
  }
}

TEST(ExifReader, OrientationTypes) {
  struct Case {
    uint16_t type;
    uint32_t count;
    std::vector<uint8_t> value;
    uint16_t expected;
  } cases[] = {
      {3, 1, {6, 0}, 6},
      {4, 1, {6, 0, 0, 0}, 6},
      {4, 1, {6, 0, 1, 0}, 6},  // a LONG keeps its low 16 bits
      {1, 1, {8}, 8},
      {3, 0, {}, 1},            // no values
      {9, 1, {6, 0, 0, 0}, 1},  // SLONG: not an orientation type
      {2, 2, {'6', 0}, 1},
  };
  for (const auto& c : cases) {
    TiffBuilder t;
    t.add_raw(0, 274, c.type, c.count, c.value);
    auto data = parse_exif_block(t.finish());
    ASSERT_TRUE(data);
    EXPECT_EQ(exif_orientation(*data), c.expected) << c.type;
  }
}

TEST(ExifReader, HostileBlocksEndQuietly) {
  // Sub-directory pointers that lead back to IFD0 and to each other.
  TiffBuilder loop;
  int exif = loop.add_directory();
  loop.add_pointer(0, 34665, exif);
  loop.add_pointer(exif, 40965, 0);
  loop.add_pointer(0, 34853, 0);
  loop.add_short(0, 274, 3);
  auto data = parse_exif_block(loop.finish());
  ASSERT_TRUE(data);
  EXPECT_EQ(exif_orientation(*data), 3);

  // A value outside the block, an unknown type and an enormous count are
  // dropped; the entries around them stay.
  TiffBuilder wild;
  wild.add_raw(0, 272, 2, 100, TiffBuilder().u32(0xFFFFFF00u));
  wild.add_raw(0, 273, 99, 1, {1, 2, 3, 4});
  wild.add_raw(0, 279, 4, 0x40000000u, TiffBuilder().u32(8));
  wild.add_short(0, 274, 5);
  data = parse_exif_block(wild.finish());
  ASSERT_TRUE(data);
  EXPECT_EQ(data->entries.size(), 1u);
  EXPECT_EQ(exif_orientation(*data), 5);

  // A bad header or a first directory outside the block is no EXIF at all.
  EXPECT_FALSE(parse_exif_block(testing::text_bytes("II*\0\xF0\0\0\0")));
  EXPECT_FALSE(parse_exif_block(testing::text_bytes(std::string("IIRO\x08\0\0\0\0\0", 10))));
  auto block = TiffBuilder().finish();
  block.resize(9);
  EXPECT_FALSE(parse_exif_block(block));
}

TEST(ExifReader, AsciiStringsSplitAtNul) {
  struct Case {
    std::string bytes;
    std::vector<std::string> strings;
  } cases[] = {
      {std::string("abc\0", 4), {"abc"}},
      {"abc", {"abc"}},
      {std::string("abc\0\0\0", 6), {"abc", "", ""}},
      {std::string("\0X\0", 3), {"", "X"}},
      {std::string("\0", 1), {""}},
      {"", {}},
  };
  for (const auto& c : cases) {
    TiffBuilder t;
    t.add_ascii(0, 272, c.bytes);
    auto data = parse_exif_block(t.finish());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->find(ExifDirectory::Primary, 272)->ascii_strings(), c.strings);
  }
}

TEST(ExifReader, FindsTheBlockInsideAJpegAndNotAfterItsImageData) {
  TiffBuilder t;
  t.add_short(0, 274, 7);
  // A JPEG-like stream: SOI, APP0, APP1 Exif, SOS...
  std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 'J', 'F', 0xFF, 0xD9};
  auto with = testing::with_exif_app1(jpeg, t.finish());
  auto data = read_exif_from_bytes(with);
  ASSERT_TRUE(data);
  EXPECT_EQ(exif_orientation(*data), 7);
  // The same APP1 after the start of scan is image data, not metadata.
  std::vector<uint8_t> late = {0xFF, 0xD8, 0xFF, 0xDA, 0, 2};
  late.insert(late.end(), with.begin() + 2, with.end());
  EXPECT_FALSE(read_exif_from_bytes(late));
}

}  // namespace
}  // namespace vallix

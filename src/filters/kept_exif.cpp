/*
 * Builds a new, small EXIF block from a few entries of a photo's own EXIF data. fields_of picks
 * the entries and brings their values into big-endian order, kept_exif_block works out where each
 * directory goes, and write_ifd fills the directories in. Space for all the directories is
 * reserved first, and values too large for their entry are appended behind them, so the directory
 * positions stay fixed while the block grows. kept_exif_segment tries the sources in turn and puts
 * the JPEG prefix in front of the first usable block.
 */
#include "filters/kept_exif.h"

#include <algorithm>

#include "decoding/encode_jpeg.h"

namespace vallix::filters {
namespace {

struct Kept {
  ExifDirectory source;
  uint16_t tag;
};

// In ascending tag order within each directory of the copy.
constexpr Kept kPrimary[] = {{ExifDirectory::Primary, 271}, {ExifDirectory::Primary, 272}};
constexpr Kept kExif[] = {{ExifDirectory::Exif, 36867}, {ExifDirectory::Exif, 36881}};
constexpr Kept kGps[] = {
    {ExifDirectory::Gps, 1}, {ExifDirectory::Gps, 2}, {ExifDirectory::Gps, 3}, {ExifDirectory::Gps, 4}};

// The value's bytes in big-endian order: each unit of the type's size is
// reversed when the source was little-endian (a rational's two halves each).
std::vector<uint8_t> big_endian_value(const ExifEntry& e) {
  std::vector<uint8_t> v = e.value;
  if (e.big_endian) return v;
  size_t unit = exif_type_size(e.type);
  // A rational is two 4-byte numbers. Little-endian 1/50, 01 00 00 00 32 00 00 00, must become 00
  // 00 00 01 00 00 00 32; reversing all eight bytes would also swap numerator and denominator.
  if (e.type == kExifRational || e.type == kExifSRational) unit = 4;
  // Single bytes and text have no order to change, and a unit of 0 would keep the loop below from
  // advancing.
  if (unit <= 1) return v;
  for (size_t i = 0; i + unit <= v.size(); i += unit) std::reverse(v.begin() + i, v.begin() + i + unit);
  return v;
}

struct Field {
  uint16_t tag;
  uint16_t type;
  uint32_t count;
  std::vector<uint8_t> value;
};

// The result follows the order of `kept`, and fields that the photo lacks are left out, so it can
// be empty.
std::vector<Field> fields_of(const ExifData& exif, std::span<const Kept> kept) {
  std::vector<Field> out;
  for (const Kept& k : kept)
    if (const ExifEntry* e = exif.find(k.source, k.tag))
      out.push_back({e->tag, e->type, e->count, big_endian_value(*e)});
  return out;
}

// Overwrites bytes that must already exist; neither this nor put32 grows the vector.
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v >> 8);
  b[at + 1] = static_cast<uint8_t>(v);
}

void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// A 2-byte entry count, 12 bytes per entry and the 4-byte offset of the next IFD.
size_t ifd_size(size_t entries) { return 2 + 12 * entries + 4; }

// Writes one IFD at `at` with its large values appended at the end of `b`.
void write_ifd(std::vector<uint8_t>& b, size_t at, const std::vector<Field>& fields) {
  put16(b, at, static_cast<uint32_t>(fields.size()));
  for (size_t i = 0; i < fields.size(); ++i) {
    const Field& f = fields[i];
    const size_t entry = at + 2 + 12 * i;
    put16(b, entry, f.tag);
    put16(b, entry + 2, f.type);
    put32(b, entry + 4, f.count);
    if (f.value.size() <= 4) {
      // A value of up to four bytes sits in the entry itself, left-aligned; the rest of the slot
      // keeps the zeros the block was created with.
      std::copy(f.value.begin(), f.value.end(), b.begin() + static_cast<ptrdiff_t>(entry + 8));
    } else {
      if (b.size() % 2) b.push_back(0);  // values start on a word boundary
      // Offsets count from the start of the TIFF header, which is the start of `b`, so the current
      // size is the position of the value.
      put32(b, entry + 8, static_cast<uint32_t>(b.size()));
      b.insert(b.end(), f.value.begin(), f.value.end());
    }
  }
  put32(b, at + 2 + 12 * fields.size(), 0);
}

}  // namespace

std::optional<std::vector<uint8_t>> kept_exif_block(const ExifData& exif) {
  std::vector<Field> primary = fields_of(exif, kPrimary);
  const std::vector<Field> exif_fields = fields_of(exif, kExif);
  const std::vector<Field> gps = fields_of(exif, kGps);
  if (primary.empty() && exif_fields.empty() && gps.empty()) return std::nullopt;
  // The pointers are added before the layout is computed, because they count towards the size of
  // IFD0. Their tags are higher than Make and Model, Exif before GPS, so the ascending order
  // holds. The four zero bytes are placeholders.
  if (!exif_fields.empty()) primary.push_back({kTagExifIfd, kExifLong, 1, {0, 0, 0, 0}});
  if (!gps.empty()) primary.push_back({kTagGpsIfd, kExifLong, 1, {0, 0, 0, 0}});

  const size_t primary_at = 8;
  // With every field present IFD0 has 4 entries and takes 54 bytes, so the Exif IFD is at 62, the
  // GPS IFD at 92 and the values start at 146. A directory without fields takes no room.
  const size_t exif_at = primary_at + ifd_size(primary.size());
  const size_t gps_at = exif_at + (exif_fields.empty() ? 0 : ifd_size(exif_fields.size()));
  const size_t values_at = gps_at + (gps.empty() ? 0 : ifd_size(gps.size()));
  std::vector<uint8_t> b(values_at, 0);
  b[0] = 'M', b[1] = 'M', b[2] = 0, b[3] = 42;
  put32(b, 4, primary_at);
  for (Field& f : primary) {
    // The real offsets must be in place before write_ifd copies the values into the block.
    if (f.tag == kTagExifIfd) put32(f.value, 0, static_cast<uint32_t>(exif_at));
    if (f.tag == kTagGpsIfd) put32(f.value, 0, static_cast<uint32_t>(gps_at));
  }
  write_ifd(b, primary_at, primary);
  if (!exif_fields.empty()) write_ifd(b, exif_at, exif_fields);
  if (!gps.empty()) write_ifd(b, gps_at, gps);
  return b;
}

std::optional<std::vector<uint8_t>> kept_exif_segment(const std::vector<std::string>& sources) {
  for (const std::string& source : sources) {
    const auto exif = read_exif(source);
    if (!exif) continue;
    const auto block = kept_exif_block(*exif);
    if (!block) continue;
    // The offsets inside the block count from behind these six bytes, so the prefix does not shift
    // them, but it does count towards the segment limit.
    std::vector<uint8_t> segment = {'E', 'x', 'i', 'f', 0, 0};
    segment.insert(segment.end(), block->begin(), block->end());
    if (segment.size() > kMaxJpegSegment) continue;  // cannot be written: passed over
    return segment;
  }
  return std::nullopt;
}

}  // namespace vallix::filters

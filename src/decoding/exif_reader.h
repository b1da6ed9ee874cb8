// Our one EXIF reader: finds the EXIF block of a photo and reads the
// directories of its primary image.
//
// Containers: JPEG (APP1 "Exif\0\0"), TIFF (the file itself, "II*\0" or
// "MM\0*"), PNG (eXIf chunk), WebP (EXIF chunk) and HEIF/AVIF (the Exif item,
// after its 4-byte offset prefix). Directories: IFD0 of the primary image and
// the Exif, GPS and Interoperability directories it points to. The reader is
// bounded: each directory is read at most once, a value larger than 1 MiB is
// left out, and every offset is checked against the block, so a hostile file
// cannot make it loop or read outside its bytes. An entry whose value lies
// outside the block, or whose type is unknown, is dropped; a block whose
// header or first directory cannot be read is no EXIF at all.
//
// Decoding (orientation), the metadata probe (date, camera, position) and the
// saving of edited copies (which copies selected entries unchanged) all read
// EXIF through this one reader.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vallix {

class PhotoFile;

enum class ExifDirectory : uint8_t { Primary, Exif, Gps, Interop };

// TIFF field types.
enum ExifType : uint16_t {
  kExifByte = 1,
  kExifAscii = 2,
  kExifShort = 3,
  kExifLong = 4,
  kExifRational = 5,
  kExifSByte = 6,
  kExifUndefined = 7,
  kExifSShort = 8,
  kExifSLong = 9,
  kExifSRational = 10,
  kExifFloat = 11,
  kExifDouble = 12,
  kExifIfd = 13,
};

// Bytes per value of a type; 0 for an unknown type.
uint32_t exif_type_size(uint16_t type);

// Tags the system reads by name.
inline constexpr uint16_t kTagOrientation = 274;
inline constexpr uint16_t kTagModel = 272;
inline constexpr uint16_t kTagExifIfd = 34665;
inline constexpr uint16_t kTagGpsIfd = 34853;
inline constexpr uint16_t kTagInteropIfd = 40965;
inline constexpr uint16_t kTagDateTimeOriginal = 36867;
inline constexpr uint16_t kTagGpsLatitudeRef = 1;
inline constexpr uint16_t kTagGpsLatitude = 2;
inline constexpr uint16_t kTagGpsLongitudeRef = 3;
inline constexpr uint16_t kTagGpsLongitude = 4;

struct ExifEntry {
  ExifDirectory directory = ExifDirectory::Primary;
  uint16_t tag = 0;
  uint16_t type = 0;
  uint32_t count = 0;
  // count * exif_type_size(type) bytes, in the block's byte order.
  std::vector<uint8_t> value;
  bool big_endian = false;

  // Value i of a BYTE, SHORT or LONG entry.
  std::optional<uint32_t> unsigned_at(size_t i) const;
  // Value i of a RATIONAL entry as (numerator, denominator).
  std::optional<std::pair<uint32_t, uint32_t>> rational_at(size_t i) const;
  // The strings of an ASCII entry: the bytes split at every NUL, a last empty
  // string (the terminating NUL) dropped. Empty for other types.
  std::vector<std::string> ascii_strings() const;
};

struct ExifData {
  bool big_endian = false;
  std::vector<ExifEntry> entries;  // directory by directory, in file order

  // The first entry with the tag in the directory, or nullptr.
  const ExifEntry* find(ExifDirectory directory, uint16_t tag) const;
};

// Reads the TIFF structure of an EXIF block (starting at its byte-order mark).
std::optional<ExifData> parse_exif_block(std::span<const uint8_t> tiff);

// Finds and reads the EXIF block of a photo file through an 8 KiB buffer;
// absent when the file cannot be opened or holds no readable block.
std::optional<ExifData> read_exif(const std::string& path);
// The same of a file already open.
std::optional<ExifData> read_exif(PhotoFile& file);

// The same over a photo file's bytes in memory (such as the JPEG rendition
// embedded in a RAW file).
std::optional<ExifData> read_exif_from_bytes(std::span<const uint8_t> file);

}  // namespace vallix

// The EXIF orientation of a photo file, 1 whenever there is none to be had.
#include "decoding/exif_reader.h"
#include "decoding/orientation.h"

namespace vallix {

uint16_t read_exif_orientation(const std::string& path) {
  auto exif = read_exif(path);
  return exif ? exif_orientation(*exif) : 1;
}

uint16_t exif_orientation(const ExifData& exif) {
  const ExifEntry* entry = exif.find(ExifDirectory::Primary, kTagOrientation);
  if (!entry) return 1;
  auto value = entry->unsigned_at(0);  // BYTE, SHORT or LONG with at least one value
  return value ? static_cast<uint16_t>(*value & 0xFFFF) : 1;
}

}  // namespace vallix

/*
 * Opens a photo once and parses its EXIF block, from the whole content in memory for RAW files and
 * from the open file for others.
 */
#include "scan/photo_read.h"

#include <utility>

#include "decoding/exif_reader.h"

namespace vallix {

PhotoRead read_photo(const std::string& path) {
  // The result holds a reference to path, so the caller's string must outlive it.
  PhotoRead photo{path, photo_format(path), std::nullopt, std::nullopt, ExifFacts{}};
  if (auto file = PhotoFile::open(path)) photo.file.emplace(std::move(*file));
  if (!photo.file) return photo;
  std::optional<ExifData> exif;
  if (photo.format.route == PhotoRoute::raw) {
    if (auto bytes = read_whole_file(*photo.file)) {
      photo.raw_bytes = std::move(*bytes);
      exif = read_exif_from_bytes(*photo.raw_bytes);
    }
  } else {
    exif = read_exif(*photo.file);
  }
  if (exif) photo.exif = exif_facts(*exif);
  return photo;
}

}  // namespace vallix

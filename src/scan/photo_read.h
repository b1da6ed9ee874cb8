// One photo file as the scan reads it: its format decided once from its
// name, the file opened once, and its EXIF block parsed once. The analysis
// and the metadata probe both take what they need from here, so neither
// opens the file again (the HEIF decoder alone opens it by name, as its
// library reads files itself).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "decoding/exif_facts.h"
#include "decoding/photo_file.h"
#include "decoding/photo_format.h"

namespace vallix {

struct PhotoRead {
  const std::string& path;
  PhotoFormat format;
  std::optional<PhotoFile> file;  // absent when the file cannot be opened
  // A RAW file's whole content, read once for both its embedded JPEG and
  // its EXIF block; the analysis takes it.
  std::optional<std::vector<uint8_t>> raw_bytes;
  ExifFacts exif;  // the defaults when the file holds no readable block
};

// Never fails: a file that cannot be opened or read gives no file, no bytes
// and default EXIF facts.
PhotoRead read_photo(const std::string& path);

}  // namespace vallix

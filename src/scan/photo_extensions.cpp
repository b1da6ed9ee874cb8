#include "scan/photo_extensions.h"

#include <array>

#include "core/path_text.h"
#include "core/paths.h"

namespace vallix {
namespace {

constexpr std::array<std::string_view, 23> kSupportedExtensions = {
    "jpg", "png", "gif", "bmp", "tif", "dng", "arw", "sr2", "srf", "cr2", "cr3", "nef",
    "nrw", "orf", "rw2", "raf", "pef", "jpeg", "webp", "tiff", "heic", "heif", "avif",
};

}  // namespace

bool is_supported_photo(std::string_view path) {
  const auto name = path_file_name(path);
  if (!name) return false;
  // A name that is not valid UTF-8 is not tested for the companion prefix.
  if (name->starts_with("._") && is_valid_utf8(*name)) return false;
  const auto extension = path_extension(path);
  if (!extension || extension->size() < 3 || extension->size() > 4) return false;
  // Only ASCII A-Z are lowered; any other byte stays and then matches nothing.
  char lowered[4];
  for (size_t i = 0; i < extension->size(); ++i) {
    const char c = (*extension)[i];
    lowered[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  const std::string_view key(lowered, extension->size());
  for (std::string_view supported : kSupportedExtensions)
    if (key == supported) return true;
  return false;
}

}  // namespace vallix

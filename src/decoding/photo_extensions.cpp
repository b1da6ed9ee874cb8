/*
 * Classifies a path by the extension of its last component, without opening the file. The
 * supported-photo test works in a small stack buffer, while the RAW and HEIC tests share
 * file_extension_lower, which returns an owned string. The supported list and the RAW list are
 * separate tables, so a new RAW extension has to be entered in both.
 */
#include "decoding/photo_extensions.h"

#include <array>

#include "core/path_text.h"
#include "core/paths.h"

namespace vallix {
namespace {

// Entries must be lower case and three or four bytes long, because is_supported_photo lowers the
// candidate and turns away other lengths before it looks here.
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
  // The upper bound also keeps the loop below inside lowered[4]; a longer table entry would need
  // both changed.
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

std::optional<std::string> file_extension_lower(std::string_view path) {
  auto extension = path_extension(path);
  if (!extension) return std::nullopt;
  std::string ext(*extension);
  if (!is_valid_utf8(ext)) return std::nullopt;
  for (char& c : ext) {
    // The bytes of a multi-byte UTF-8 character are all 0x80 or above, so this byte-wise change
    // cannot damage one.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

bool is_raw_extension(std::string_view path) {
  static constexpr std::array<std::string_view, 12> kRaw = {"dng", "arw", "sr2", "srf", "cr2", "cr3",
                                                            "nef", "nrw", "orf", "rw2", "raf", "pef"};
  auto ext = file_extension_lower(path);
  if (!ext) return false;
  for (auto raw : kRaw) {
    if (*ext == raw) return true;
  }
  return false;
}

bool is_heic_extension(std::string_view path) {
  auto ext = file_extension_lower(path);
  return ext && (*ext == "heic" || *ext == "heif");
}

}  // namespace vallix

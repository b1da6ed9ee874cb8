/*
 * Classifies a path by its lower-cased extension; both tests go through file_extension_lower, so
 * they ignore ASCII case and answer false when it gives nothing.
 */
#include "scan/photo_extension.h"

#include <array>

#include "core/path_text.h"
#include "core/paths.h"

namespace vallix {

std::optional<std::string> file_extension_lower(std::string_view path) {
  auto extension = path_extension(path);
  if (!extension) return std::nullopt;
  std::string ext(*extension);
  if (!is_valid_utf8(ext)) return std::nullopt;
  for (char& c : ext) {
    // Bytes of multi-byte UTF-8 characters lie outside this range and pass unchanged, so the text
    // stays valid.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

bool is_raw_extension(std::string_view path) {
  static constexpr std::array<std::string_view, 12> kRaw = {"dng", "arw", "sr2", "srf", "cr2", "cr3",
                                                            "nef", "nrw", "orf", "rw2", "raf", "pef"};
  // "a/IMG.CR2" gives "cr2", which matches; entries of the list must be lower case.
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

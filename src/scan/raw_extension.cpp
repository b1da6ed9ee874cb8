/*
 * Copies a path's extension, lower-cased, into a three-byte buffer and searches a short fixed list
 * for it.
 */
#include "scan/raw_extension.h"

#include <array>

#include "core/paths.h"

namespace vallix {
namespace {

// Each entry must be three lower-case characters, or the lookup can never match it.
constexpr std::array<std::string_view, 12> kRawExtensions = {
    "dng", "arw", "sr2", "srf", "cr2", "cr3", "nef", "nrw", "orf", "rw2", "raf", "pef",
};

}  // namespace

bool is_raw_extension(std::string_view path) {
  const auto extension = path_extension(path);
  // The length test also keeps the loop within both buffers: "jpeg" stops here, "CR2" goes on as
  // "cr2".
  if (!extension || extension->size() != 3) return false;
  char lowered[3];
  for (size_t i = 0; i < 3; ++i) {
    const char c = (*extension)[i];
    lowered[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  const std::string_view key(lowered, 3);
  for (std::string_view raw : kRawExtensions)
    if (key == raw) return true;
  return false;
}

}  // namespace vallix

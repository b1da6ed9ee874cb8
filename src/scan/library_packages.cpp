#include "scan/library_packages.h"

#include <array>

#include "core/paths.h"

namespace vallix {
namespace {

constexpr std::array<std::string_view, 6> kLibrarySuffixes = {
    ".photoslibrary", ".photolibrary", ".aplibrary", ".migratedaplibrary", ".lrdata", ".app",
};

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The suffixes are ASCII, and no byte of an invalid UTF-8 sequence is ASCII,
// so testing the raw bytes answers exactly as testing the name's lossy text
// would, without building it.
bool ends_with_ignoring_ascii_case(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  const std::string_view tail = name.substr(name.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i)
    if (ascii_lower(tail[i]) != suffix[i]) return false;
  return true;
}

}  // namespace

bool is_library_bundle(std::string_view path) {
  const auto name = path_file_name(path);
  if (!name) return false;
  for (std::string_view suffix : kLibrarySuffixes)
    if (ends_with_ignoring_ascii_case(*name, suffix)) return true;
  return false;
}

bool lies_in_library_bundle(std::string_view path) {
  for (std::optional<std::string_view> p = path; p; p = path_parent(*p))
    if (is_library_bundle(*p)) return true;
  return false;
}

bool has_library_bundle_ancestor(std::string_view path) {
  const auto parent = path_parent(path);
  return parent && lies_in_library_bundle(*parent);
}

}  // namespace vallix

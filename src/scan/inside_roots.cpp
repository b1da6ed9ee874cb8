/*
 * Canonicalises the file once and tests that same text against the scanned folders and then
 * against the library packages above it.
 */
#include "scan/inside_roots.h"

#include "core/canonical_path.h"
#include "core/paths.h"
#include "scan/library_packages.h"

namespace vallix {
namespace {

std::string canonical_or_given(std::string_view path) {
  auto canonical = canonical_path(path);
  return canonical ? std::move(canonical).value() : std::string(path);
}

}  // namespace

bool is_inside_roots(std::string_view path, std::span<const std::string> roots) {
  const std::string file = canonical_or_given(path);
  for (const std::string& root : roots) {
    // The package test looks at the file alone, so a later containing root would give the same
    // answer.
    if (path_starts_with(file, canonical_or_given(root))) return !has_library_bundle_ancestor(file);
  }
  return false;
}

}  // namespace vallix

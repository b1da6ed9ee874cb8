/*
 * Builds a key from the parent folder, rejoined from its components, and the lower-cased stem.
 * Only the stem ignores case: /A/IMG_1.CR2 and /A/img_1.jpg share a key, /a/img_1.jpg has another.
 */
#include "grouping/dir_and_stem.h"

#include "core/unicode_lower.h"
#include "core/paths.h"

namespace vallix {

std::string normal_folder(std::string_view folder) {
  std::string out;
  out.reserve(folder.size());
  bool first = true;
  for (const PathComponent& c : path_components(folder)) {
    if (c.kind == PathComponentKind::root) {
      out += '/';
      // `first` stays true after the root, so "/a//b" gives "/a/b" and not "//a/b".
      continue;
    }
    if (!first) out += '/';
    out += c.text;
    first = false;
  }
  return out;
}

std::optional<DirAndStem> dir_and_stem(std::string_view path) {
  const auto parent = path_parent(path);
  if (!parent) return std::nullopt;
  const auto stem = path_stem(path);
  if (!stem || stem->empty()) return std::nullopt;
  DirAndStem out{normal_folder(*parent), unicode_lower(*stem)};
  if (out.stem.empty()) return std::nullopt;
  return out;
}

}  // namespace vallix

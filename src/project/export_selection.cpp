// Export selection. See export_selection.h.
#include "project/export_selection.h"

#include "core/path_text.h"
#include "core/paths.h"
#include "project/portable_path.h"

namespace vallix::portable {

// Decides whether a scan record goes into an export, and under which root index and relative path.
// select_for_export runs its tests in turn, calls relative_to_roots for the path, and raises one
// skip counter for a record it refuses; serialize_skipped writes those counters into a reply. With
// roots /a and /a/b, the path /a/b/c.jpg gives index 1 and c.jpg.
std::optional<std::pair<uint32_t, std::string>> relative_to_roots(std::string_view path,
                                                                  const std::vector<std::string>& roots) {
  std::optional<uint32_t> best;
  for (uint32_t i = 0; i < roots.size(); ++i) {
    if (roots[i].empty() || !path_starts_with(path, roots[i])) continue;
    if (!best || roots[i].size() > roots[*best].size()) best = i;
  }
  if (!best) return std::nullopt;
  const std::vector<PathComponent> all = path_components(path);
  // Root and path are split by the same function, so the root's component count is the number of
  // leading path components to drop.
  const size_t skip = path_components(roots[*best]).size();
  std::string relative;
  for (size_t i = skip; i < all.size(); ++i) {
    if (all[i].kind != PathComponentKind::normal) return std::nullopt;
    if (!relative.empty()) relative += '/';
    relative += lossy_path_text(all[i].text);
  }
  if (relative.empty()) return std::nullopt;
  return std::make_pair(*best, std::move(relative));
}

std::optional<std::pair<uint32_t, std::string>> select_for_export(const Photo& photo,
                                                                  const std::vector<std::string>& roots,
                                                                  SkipCounts& skipped) {
  if (photo.library) {
    ++skipped.library;
    return std::nullopt;
  }
  auto relative = relative_to_roots(photo.path, roots);
  if (!relative) {
    ++skipped.outside_roots;
    return std::nullopt;
  }
  // This check needs the relative form, so it comes after the root lookup. The returns above keep
  // a record from being counted twice.
  if (!container::is_portable_path(relative->second)) {
    ++skipped.unsafe_name;
    return std::nullopt;
  }
  return relative;
}

std::optional<std::string> thumbnail_source(const Photo& photo) {
  if (photo.missing) return std::nullopt;
  return photo.thumb ? *photo.thumb : photo.preview;
}

void serialize_skipped(JsonWriter& w, const SkipCounts& s) {
  w.key("skipped").begin_object();
  w.key("library").u64(s.library).key("unsafe_name").u64(s.unsafe_name).key("outside_roots").u64(s.outside_roots);
  w.end_object();
}

}  // namespace vallix::portable

#include "scan/walk_roots.h"

#include <unordered_set>

#include "core/canonical_path.h"
#include "core/folder_walk.h"
#include "scan/library_packages.h"
#include "scan/photo_extensions.h"

namespace vallix {

std::vector<std::string> walk_filter(std::string_view root) {
  std::vector<std::string> files;
  walk_folder(root, [&](const FolderEntry& entry) {
    switch (entry.type) {
      case FolderEntryType::directory:
        return !is_library_bundle(entry.path);
      case FolderEntryType::regular_file:
        if (is_supported_photo(entry.name)) files.emplace_back(entry.path);
        return false;
      default:  // links, devices, pipes, sockets
        return false;
    }
  });
  return files;
}

std::vector<std::string> dedupe_paths(std::vector<std::string> paths) {
  std::unordered_set<std::string> seen;
  seen.reserve(paths.size());
  std::vector<std::string> kept;
  kept.reserve(paths.size());
  for (std::string& path : paths) {
    auto canonical = canonical_path(path);
    std::string key = canonical ? std::move(canonical).value() : path;
    if (seen.insert(std::move(key)).second) kept.push_back(std::move(path));
  }
  return kept;
}

std::vector<std::string> walk_roots(std::span<const std::string> roots) {
  std::vector<std::string> all;
  for (const std::string& root : roots) {
    std::vector<std::string> files = walk_filter(root);
    all.insert(all.end(), std::make_move_iterator(files.begin()), std::make_move_iterator(files.end()));
  }
  return dedupe_paths(std::move(all));
}

}  // namespace vallix

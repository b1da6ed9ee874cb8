#include "scan/walk_roots.h"

#include <unordered_set>

#include "core/canonical_path.h"
#include "core/folder_walk.h"
#include "core/paths.h"
#include "decoding/photo_extensions.h"
#include "scan/library_packages.h"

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
  // The walk enters no link below a root and lists only regular files, so a
  // walked file's canonical form is its root's canonical form followed by the
  // same names: one canonicalisation per root instead of one per file (which
  // would resolve every folder on the way again, file after file).
  //
  // One walk lists every file once under a distinct path, so a single root
  // has nothing to drop and needs no set of keys.
  if (roots.size() == 1) return walk_filter(roots.front());
  std::vector<std::string> kept;
  std::unordered_set<std::string> seen;
  for (const std::string& root : roots) {
    const auto canonical_root = canonical_path(root);
    std::vector<std::string> walked = walk_filter(root);
    seen.reserve(seen.size() + walked.size());
    kept.reserve(kept.size() + walked.size());
    for (std::string& path : walked) {
      std::string key;
      if (canonical_root) {
        std::string_view below = std::string_view(path).substr(root.size());
        while (!below.empty() && below.front() == '/') below.remove_prefix(1);
        key = path_join(*canonical_root, below);
      } else {
        key = path;
      }
      if (seen.insert(std::move(key)).second) kept.push_back(std::move(path));
    }
  }
  return kept;
}

}  // namespace vallix

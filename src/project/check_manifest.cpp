// Manifest consistency. See check_manifest.h.
#include "project/check_manifest.h"

#include <vector>

#include "core/path_text.h"
#include "project/container_error.h"
#include "project/portable_path.h"

namespace vallix::container {
namespace {

// Checks a manifest in one pass and stops at the first problem. The used table holds one flag per
// blob and is shared by thumbnails and originals, so an entry cannot name one blob for both. An
// absent blob passes, and blobs that no entry claims are accepted.
bool claim(std::vector<uint8_t>& used, const std::optional<uint32_t>& blob) {
  if (!blob) return true;
  if (*blob >= used.size() || used[*blob]) return false;
  used[*blob] = 1;
  return true;
}

bool usable_root(const std::string& root) { return !root.empty() && root.front() == '/' && is_system_path(root); }

}  // namespace

Expected<void> check_manifest(const Manifest& m, uint32_t blob_count) {
  const Error unreadable = failure_of(ErrorKind::unreadable);
  if (m.roots.empty() && !m.entries.empty()) return unreadable;
  for (const std::string& root : m.roots)
    if (!usable_root(root)) return unreadable;
  std::vector<uint8_t> used(blob_count, 0);
  for (const Entry& e : m.entries) {
    if (auto portable = is_portable_path(e.path); !portable) return portable;
    if (e.root >= m.roots.size()) return unreadable;
    if (!claim(used, e.thumbnail) || !claim(used, e.original)) return unreadable;
  }
  for (const Group& g : m.groups) {
    // suggested is a position within members, not an entry index: with members 4 and 9, suggested
    // 1 means entry 9.
    if (g.members.empty() || g.suggested >= g.members.size()) return unreadable;
    for (uint32_t member : g.members)
      if (member >= m.entries.size()) return unreadable;
  }
  return {};
}

}  // namespace vallix::container

/*
 * Decides which stems name copies of another photo in the same folder, for one pair of paths or
 * for a whole member list. The index gives each distinct folder and stem a number, then records
 * for each member the numbers its stem could be a copy of. Later questions need only a table of
 * counts per number: name_counts fills it, leave lowers it as members go, and is_copy reads it.
 */
#include "grouping/copy_name.h"

#include <numeric>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/hash_combine.h"
#include "core/path_text.h"
#include "core/paths.h"
#include "grouping/dir_and_stem.h"

namespace vallix {
namespace {

// What the rule reads of one path.
struct NameParts {
  std::string folder;  // normal form; see normal_folder
  std::string_view stem;
};

std::optional<NameParts> name_parts(std::string_view path) {
  const auto stem = path_stem(path);
  if (!stem) return std::nullopt;  // no plain last component
  const auto parent = path_parent(path);
  // A path with a plain last component always has a parent (perhaps empty).
  return NameParts{parent ? normal_folder(*parent) : std::string(), *stem};
}

// The rest of a copy's stem after "<stem> (".
bool is_copy_suffix(std::string_view rest) {
  while (!rest.empty() && rest.back() >= '0' && rest.back() <= '9') rest.remove_suffix(1);
  if (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  // "1)" passes, and "no metadata) 2" has shrunk to "no metadata)" and passes too; the lone ")" of
  // "IMG_7 ()" is too short.
  return rest.size() > 1 && rest.back() == ')';
}

struct FolderStem {
  std::string_view folder;
  std::string_view stem;
  bool operator==(const FolderStem&) const = default;
};

struct FolderStemHash {
  size_t operator()(const FolderStem& k) const noexcept {
    return hash_combine(std::hash<std::string_view>{}(k.folder), std::hash<std::string_view>{}(k.stem));
  }
};

}  // namespace

bool is_copy_name(std::string_view a, std::string_view b) {
  const auto pa = name_parts(a);
  const auto pb = name_parts(b);
  if (!pa || !pb || pa->folder != pb->folder) return false;
  if (!is_valid_utf8(pa->stem) || !is_valid_utf8(pb->stem)) return false;
  const std::string_view sa = pa->stem, sb = pb->stem;
  if (sa.size() < sb.size() + 2 || !sa.starts_with(sb) || sa.substr(sb.size(), 2) != " (") return false;
  return is_copy_suffix(sa.substr(sb.size() + 2));
}

CopyNameIndex::CopyNameIndex(const std::vector<Record>& records, std::span<const size_t> members)
    : name_(members.size(), kNoName), originals_(members.size()) {
  // The map's keys are views into these folder strings, so the vector gets its full size up front
  // and must not grow while the map is in use.
  std::vector<std::optional<NameParts>> parts(members.size());
  std::unordered_map<FolderStem, uint32_t, FolderStemHash> numbers;
  numbers.reserve(members.size());
  for (size_t i = 0; i < members.size(); ++i) {
    parts[i] = name_parts(records[members[i]].photo.path);
    if (parts[i])
      name_[i] =
          numbers.try_emplace({parts[i]->folder, parts[i]->stem}, static_cast<uint32_t>(numbers.size())).first->second;
  }
  names_ = numbers.size();
  // This needs a second pass, because the photo a member copies may come later in the list.
  for (size_t i = 0; i < members.size(); ++i) {
    if (!parts[i]) continue;
    const std::string_view stem = parts[i]->stem;
    if (stem.find(" (") == std::string_view::npos || !is_valid_utf8(stem)) continue;
    // Every " (" could end the stem of the photo this one copies. That stem
    // is a prefix of a valid stem cut before an ASCII byte, hence valid too,
    // and shorter than this stem, hence another member's.
    for (size_t p = stem.find(" ("); p != std::string_view::npos; p = stem.find(" (", p + 1)) {
      // "A (1) (2)" passes at both places, so it counts as a copy of "A" and of "A (1)" when those
      // are members.
      if (!is_copy_suffix(stem.substr(p + 2))) continue;
      const auto it = numbers.find({parts[i]->folder, stem.substr(0, p)});
      if (it != numbers.end()) originals_[i].push_back(it->second);
    }
  }
}

std::vector<uint32_t> CopyNameIndex::name_counts(std::span<const size_t> subset) const {
  std::vector<uint32_t> counts(names_, 0);
  for (size_t m : subset)
    if (name_[m] != kNoName) ++counts[name_[m]];
  return counts;
}

// The member must still be counted in `counts`: the entries are unsigned, so lowering a zero would
// wrap to a huge count and is_copy would take the name as present. Members with the same folder
// and stem (a.jpg, a.CR2) share one entry, which reaches zero only when all of them have left.
void CopyNameIndex::leave(size_t member, std::vector<uint32_t>& counts) const {
  if (name_[member] != kNoName) --counts[name_[member]];
}

bool CopyNameIndex::is_copy(size_t member, const std::vector<uint32_t>& counts) const {
  for (uint32_t original : originals_[member])
    if (counts[original] > 0) return true;
  return false;
}

std::vector<bool> CopyNameIndex::flags(std::span<const size_t> subset) const {
  const std::vector<uint32_t> counts = name_counts(subset);
  std::vector<bool> flags(subset.size(), false);
  for (size_t k = 0; k < subset.size(); ++k) flags[k] = is_copy(subset[k], counts);
  return flags;
}

std::vector<bool> copy_name_flags(const std::vector<Record>& records, std::span<const size_t> members) {
  std::vector<size_t> all(members.size());
  // The index takes positions within `members`, not within `records`, so the full subset is 0 to n
  // - 1.
  std::iota(all.begin(), all.end(), size_t{0});
  return CopyNameIndex(records, members).flags(all);
}

}  // namespace vallix

/*
 * Maps between library ids and files, and lists or deletes the files. lut_entry makes the id from
 * a file name and path_for_id goes the other way, checking the id before it becomes a path; remove
 * and the LUT loader both go through it. The folder itself is the only record: list reads it
 * afresh on each call, so no index has to be kept in step.
 */
#include "filters/lut_library.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/json/json_writer.h"
#include "core/os_error.h"
#include "core/path_text.h"
#include "core/paths.h"
#include "core/unicode_lower.h"
#include "core/user_dirs.h"

namespace vallix {
namespace {

constexpr std::string_view kPrefix = "lut:";
constexpr std::string_view kExtension = ".cube";

// The comparison is case-sensitive, so "A.CUBE" is no library name. A bare ".cube" fails through
// its leading dot, which makes "a.cube" about the shortest name that passes.
bool is_library_name(std::string_view name) {
  return name.size() >= kExtension.size() && name.ends_with(kExtension) && name[0] != '.';
}

}  // namespace

Expected<std::string> luts_dir() {
  const auto data = app_data_dir();
  if (!data) return fail("unknown path");
  return path_join(*data, "luts");
}

// "Warm.cube" gives the id "lut:Warm.cube" and the name "Warm". The file name is not checked here;
// that happens when the id is used.
LutEntry lut_entry(std::string_view file_name) {
  std::string_view name = file_name;
  if (name.ends_with(kExtension)) name.remove_suffix(kExtension.size());
  return {std::string(kPrefix) + std::string(file_name), std::string(name)};
}

std::string lut_entry_json(const LutEntry& entry) {
  std::string out;
  JsonWriter(out).begin_object().key("id").string(entry.id).key("name").string(entry.name).end_object();
  return out;
}

std::string lut_list_json(const std::vector<LutEntry>& entries) {
  std::string out = "[";
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i) out += ',';
    out += lut_entry_json(entries[i]);
  }
  return out + "]";
}

namespace lut {

std::optional<std::string> path_for_id(const std::string& folder, std::string_view id) {
  if (!id.starts_with(kPrefix)) return std::nullopt;
  const std::string_view name = id.substr(kPrefix.size());
  if (!is_library_name(name)) return std::nullopt;
  if (name.find_first_of("/\\:") != std::string_view::npos || !is_system_path(name)) return std::nullopt;
  // The name must be exactly one normal path component, so that joining it to the folder names an
  // entry directly inside it.
  const auto components = path_components(name);
  if (components.size() != 1 || components[0].kind != PathComponentKind::normal) return std::nullopt;
  return path_join(folder, name);
}

std::vector<LutEntry> list(const std::string& folder) {
  std::vector<LutEntry> entries;
  if (!is_system_path(folder)) return entries;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return entries;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (!entry) break;  // the end, or a read error: what was listed stands
    const std::string_view name = entry->d_name;
    // Ids travel as JSON text, so names that are not UTF-8 are left out.
    if (!is_valid_utf8(name) || !is_library_name(name)) continue;
    entries.push_back(lut_entry(name));
  }
  ::closedir(dir);
  std::vector<std::pair<std::string, LutEntry>> keyed;
  keyed.reserve(entries.size());
  // The key is lower-cased once per entry instead of in every comparison. std::move is only a cast
  // here: the entry is moved inside emplace_back, after its name was read for the key.
  for (LutEntry& e : entries) keyed.emplace_back(unicode_lower(e.name), std::move(e));
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  entries.clear();
  for (auto& k : keyed) entries.push_back(std::move(k.second));
  return entries;
}

Expected<void> remove(const std::string& folder, std::string_view id) {
  const auto path = path_for_id(folder, id);
  if (!path) return fail(kNotALut);
  // The LUT cache is not told. Its load() stats the file before it looks for an entry, so a
  // deleted LUT fails there even while its table is still in memory.
  if (::unlink(path->c_str()) != 0) return fail(last_os_error_text());
  return {};
}

}  // namespace lut
}  // namespace vallix

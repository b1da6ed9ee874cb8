// Both commands walk the folder, date every supported photo and keep the
// days asked for. The walk and the dating run in order on the calling thread
// and the per-photo work (EXIF reads, decoding) on the data-parallel pool;
// results are kept by index, so the replies follow the walk order.
#include "scan/pictures_days.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "core/folder_walk.h"
#include "core/path_text.h"
#include "core/paths.h"
#include "scan/analyse_file.h"
#include "scan/day_key.h"
#include "scan/library_packages.h"
#include "decoding/exif_facts.h"
#include "scan/metadata_probe.h"
#include "core/parallel_each.h"
#include "decoding/photo_extensions.h"
#include "core/preview_files.h"
#include "scan/process_file.h"
#include "scan/scan_cache.h"

namespace vallix {
namespace {

struct DatedFile {
  std::string path;
  uint64_t size = 0;
  std::string day;
};

bool is_directory(const std::string& path) {
  struct stat st{};
  return is_system_path(path) && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> photo_files(const std::string& folder) {
  std::vector<std::string> files;
  walk_folder(folder, [&](const FolderEntry& entry) {
    if (entry.type == FolderEntryType::directory) return !is_library_bundle(entry.path);
    if (entry.type == FolderEntryType::regular_file && is_supported_photo(entry.name)) files.emplace_back(entry.path);
    return false;
  });
  return files;
}

// Every photo of the folder with its size and local day; files without a
// stamp are left out.
std::vector<DatedFile> dated_files(const std::string& folder) {
  std::vector<std::string> files = photo_files(folder);
  std::vector<std::optional<DatedFile>> dated(files.size());
  parallel_each(files.size(), [&](size_t i) {
    const auto stamp = file_stamp(files[i]);
    if (!stamp) return;
    const int64_t taken = exif_taken(files[i], static_cast<int64_t>(stamp->mtime));
    dated[i] = DatedFile{std::move(files[i]), stamp->size, local_day_key(taken)};
  });
  std::vector<DatedFile> out;
  for (auto& file : dated)
    if (file) out.push_back(std::move(*file));
  return out;
}

}  // namespace

Expected<std::vector<DayRecord>> photos_days(const std::string& folder, const std::vector<std::string>& only_dates) {
  const std::optional<std::string> previews = previews_dir();
  if (!is_directory(folder)) return fail("not a directory");
  const std::unordered_set<std::string> wanted(only_dates.begin(), only_dates.end());

  std::vector<DayRecord> days;
  std::vector<std::vector<std::string>> candidates;
  std::unordered_map<std::string, size_t> index;
  for (DatedFile& file : dated_files(folder)) {
    if (!wanted.contains(file.day)) continue;
    auto [it, added] = index.try_emplace(file.day, days.size());
    if (added) {
      days.push_back(DayRecord{file.day, 0, 0, {}});
      candidates.emplace_back();
    }
    DayRecord& day = days[it->second];
    day.count += 1;
    day.bytes += file.size;
    if (candidates[it->second].size() < kMaxCovers) candidates[it->second].push_back(std::move(file.path));
  }

  // Covers: each candidate's thumbnail, made now unless a scan made it before.
  std::vector<std::pair<size_t, size_t>> slots;
  for (size_t d = 0; d < days.size(); ++d) {
    days[d].covers.resize(candidates[d].size());
    for (size_t c = 0; c < candidates[d].size(); ++c) slots.emplace_back(d, c);
  }
  parallel_each(slots.size(), [&](size_t k) {
    const auto [d, c] = slots[k];
    const std::string& path = candidates[d][c];
    std::string cover = lossy_path_text(path);
    if (previews) {
      // A thumbnail of that name holds this very version of the photo (the
      // name fixes its path, time and size), so only a missing one is made.
      const std::string target = path_join(*previews, preview_cache_key(path, "thumb"));
      if (file_exists(target)) {
        cover = lossy_path_text(target);
      } else if (auto thumb = thumbnail_jpeg(path)) {
        cover = lossy_path_text(store_rendered_file(*previews, path, "thumb", *thumb));
      }
    }
    days[d].covers[c] = std::move(cover);
  });
  std::sort(days.begin(), days.end(), [](const DayRecord& a, const DayRecord& b) { return a.key < b.key; });
  return days;
}

Expected<std::vector<Photo>> photos_day_detail(const std::string& folder, const std::string& date) {
  const std::optional<std::string> previews = previews_dir();
  if (!is_directory(folder)) return fail("not a directory");
  std::vector<std::string> paths;
  for (DatedFile& file : dated_files(folder))
    if (file.day == date) paths.push_back(std::move(file.path));
  std::vector<Photo> photos(paths.size());
  parallel_each(paths.size(), [&](size_t i) { photos[i] = process_file(paths[i], nullptr, previews, std::nullopt).photo; });
  return photos;
}

}  // namespace vallix

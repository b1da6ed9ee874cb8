/*
 * Adds up the regular files directly inside the cache's two folders, reports the totals as JSON
 * and deletes the files. Measuring and clearing walk a folder through the same helper, so both
 * apply the same test of what counts as a cache file.
 */
#include "scan/cache_usage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "core/json/json_writer.h"
#include "core/os_error.h"
#include "core/user_dirs.h"

namespace vallix {
namespace {

// Calls `visit(dirfd, name, stat)` for each regular file directly in
// `folder`, in listing order, without following links. Stops early when
// `visit` returns false. Returns false when the folder cannot be listed.
bool for_each_regular_file(const std::string& folder,
                           const std::function<bool(int, const char*, const struct stat&)>& visit) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  // The descriptor belongs to `dir` and ends with closedir, so `visit` may use it only during the
  // call.
  const int fd = dirfd(dir);
  for (;;) {
    errno = 0;
    dirent* entry = readdir(dir);
    if (!entry) break;  // the end, or an error that ends the listing
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    struct stat st;
    // An entry that cannot be examined, such as one deleted since it was listed, is skipped and
    // the walk goes on.
    if (fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (!visit(fd, name, st)) break;
  }
  closedir(dir);
  return true;
}

}  // namespace

std::optional<CacheDirs> cache_dirs() {
  auto base = app_cache_dir();
  if (!base) return std::nullopt;
  return CacheDirs{*base + "/previews", *base + "/scans"};
}

std::pair<uint64_t, uint64_t> dir_size(const std::string& folder) {
  uint64_t bytes = 0, files = 0;
  for_each_regular_file(folder, [&](int, const char*, const struct stat& st) {
    // Counts file lengths, not the disk blocks they occupy.
    bytes += static_cast<uint64_t>(st.st_size);
    files += 1;
    return true;
  });
  return {bytes, files};
}

CacheUsage measure_cache() {
  auto dirs = cache_dirs();
  if (!dirs) return {};
  auto [pb, pf] = dir_size(dirs->previews);
  auto [sb, sf] = dir_size(dirs->scans);
  return CacheUsage{pb, pf, sb, sf};
}

std::string cache_usage_json(const CacheUsage& usage) {
  std::string out;
  JsonWriter(out)
      .begin_object()
      .key("previews_bytes").u64(usage.previews_bytes)
      .key("previews_files").u64(usage.previews_files)
      .key("scans_bytes").u64(usage.scans_bytes)
      .key("scans_files").u64(usage.scans_files)
      .end_object();
  return out;
}

Expected<CacheUsage> clear_cache() {
  // Measured first, because afterwards the sizes are gone.
  const CacheUsage before = measure_cache();
  auto dirs = cache_dirs();
  if (!dirs) return fail("no_cache_dir");
  // A failure in previews returns before scans is touched. A folder that does not exist yields no
  // files and counts as cleared.
  for (const std::string* folder : {&dirs->previews, &dirs->scans}) {
    int failure = 0;
    for_each_regular_file(*folder, [&](int fd, const char* name, const struct stat&) {
      if (unlinkat(fd, name, 0) == 0) return true;
      // Saved at once, since closedir runs before the error is reported and may change errno.
      failure = errno;
      return false;
    });
    if (failure) return fail(os_error_text(failure));
  }
  return before;
}

}  // namespace vallix

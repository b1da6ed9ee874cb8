#include "core/preview_files.h"

#include <sys/stat.h>

#include <filesystem>

#include "core/path_text.h"
#include "core/paths.h"
#include "core/sha256.h"
#include "core/temporary_file.h"
#include "core/user_dirs.h"

namespace vallix {

std::optional<std::string> previews_dir() {
  auto cache = app_cache_dir();
  if (!cache || !is_system_path(*cache)) return std::nullopt;
  std::string folder = path_join(*cache, "previews");
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return std::nullopt;
  return folder;
}

// The path's own bytes, not its text: two files whose names differ only in
// bytes that are not UTF-8 have one text, and must not share a preview. For
// every UTF-8 path the two are the same, so existing names stay valid.
std::string preview_key_text(const std::string& path, std::string_view variant, uint64_t mtime, uint64_t size) {
  std::string text = path;
  text += "|2|";
  text += variant;
  text += '|';
  text += std::to_string(mtime);
  text += '|';
  text += std::to_string(size);
  return text;
}

std::string preview_cache_key(const std::string& path, std::string_view variant) {
  uint64_t mtime = 0;
  uint64_t size = 0;
  struct stat st {};
  if (is_system_path(path) && ::stat(path.c_str(), &st) == 0) {
    size = static_cast<uint64_t>(st.st_size);
    if (st.st_mtim.tv_sec >= 0) mtime = static_cast<uint64_t>(st.st_mtim.tv_sec);
  }
  return sha256_hex(preview_key_text(path, variant, mtime, size)) + ".jpg";
}

bool file_exists(const std::string& path) {
  struct stat st {};
  return is_system_path(path) && ::stat(path.c_str(), &st) == 0;
}

std::string store_rendered_file(const std::string& folder, const std::string& photo_path, std::string_view variant,
                                std::span<const uint8_t> bytes) {
  const std::string target = path_join(folder, preview_cache_key(photo_path, variant));
  if (!file_exists(target)) (void)write_file_replacing(folder, target, bytes, variant);
  return target;
}

}  // namespace vallix

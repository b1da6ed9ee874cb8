#include "scan/preview_files.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

#include "core/hex_text.h"
#include "core/os_error.h"
#include "core/path_text.h"
#include "core/paths.h"
#include "core/user_dirs.h"

namespace vallix {
namespace {

std::atomic<uint64_t> temporary_counter{0};

std::string sha256_hex(std::string_view text) {
  static const int sodium_ready = sodium_init();
  (void)sodium_ready;
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  return hex_text(digest, sizeof digest);
}

Expected<void> write_all(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(last_os_error_text());
    if (n == 0) return fail(os_error_text(ENOSPC));
    done += static_cast<size_t>(n);
  }
  return {};
}

}  // namespace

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
  struct stat st{};
  if (is_system_path(path) && ::stat(path.c_str(), &st) == 0) {
    size = static_cast<uint64_t>(st.st_size);
    if (st.st_mtim.tv_sec >= 0) mtime = static_cast<uint64_t>(st.st_mtim.tv_sec);
  }
  return sha256_hex(preview_key_text(path, variant, mtime, size)) + ".jpg";
}

bool file_exists(const std::string& path) {
  struct stat st{};
  return is_system_path(path) && ::stat(path.c_str(), &st) == 0;
}

std::string temporary_name(const std::string& folder, std::string_view prefix) {
  const uint64_t n = temporary_counter.fetch_add(1, std::memory_order_relaxed);
  return path_join(folder, std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".part");
}

Expected<void> write_file_replacing(const std::string& folder, const std::string& target,
                                    std::span<const uint8_t> bytes, std::string_view prefix) {
  if (!is_system_path(folder) || !is_system_path(target)) return fail(os_error_text(EINVAL));
  // A name left behind by an earlier process with our pid is skipped.
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = temporary_name(folder, prefix);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return fail(last_os_error_text());
  }
  if (fd < 0) return fail(os_error_text(EEXIST));
  Expected<void> written = write_all(fd, bytes);
  // Flushed before the rename, so that after a crash the name never points
  // at a file whose blocks were not written yet.
  if (written && ::fdatasync(fd) != 0) written = fail(last_os_error_text());
  if (::close(fd) != 0 && written) written = fail(last_os_error_text());
  if (written && ::rename(temporary.c_str(), target.c_str()) != 0) written = fail(last_os_error_text());
  if (!written) ::unlink(temporary.c_str());
  return written;
}

std::string store_rendered_file(const std::string& folder, const std::string& photo_path, std::string_view variant,
                                std::span<const uint8_t> bytes) {
  const std::string target = path_join(folder, preview_cache_key(photo_path, variant));
  if (!file_exists(target)) (void)write_file_replacing(folder, target, bytes, variant);
  return target;
}

}  // namespace vallix

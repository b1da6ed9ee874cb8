#include "core/temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "core/os_error.h"
#include "core/path_text.h"
#include "core/paths.h"

namespace vallix {
namespace {

std::atomic<uint64_t> temporary_counter{0};

// Gives the new file at `fd` the owner, group and permission bits of the
// regular file at `target` that it is about to replace. Each step is a best
// effort: a process may not hand a file to another user, and some file
// systems keep no permissions; the new file then keeps its own.
void keep_owner_and_mode(int fd, const std::string& target) {
  struct stat old {};
  if (::lstat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
  struct stat made {};
  // The owner first: a change of owner may clear permission bits.
  if (::fstat(fd, &made) == 0 && (made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
      ::fchown(fd, old.st_uid, old.st_gid) != 0)
    (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);  // the group alone, when it is one of ours
  (void)::fchmod(fd, old.st_mode & 0777);
}

}  // namespace

std::string temporary_name(const std::string& folder, std::string_view prefix) {
  const uint64_t n = temporary_counter.fetch_add(1, std::memory_order_relaxed);
  return path_join(folder, std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".part");
}

Expected<TemporaryFile> create_temporary_file(const std::string& folder, std::string_view prefix, unsigned mode) {
  if (!is_system_path(folder)) return fail(kNulInPath);
  for (int attempt = 0; attempt < 64; ++attempt) {
    TemporaryFile file{-1, temporary_name(folder, prefix)};
    file.fd = ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (file.fd >= 0) return file;
    if (errno != EEXIST) return fail(last_os_error_text());
  }
  return fail(os_error_text(EEXIST));
}

Expected<void> write_all(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(last_os_error_text());
    if (n == 0) return fail("failed to write whole buffer");
    done += static_cast<size_t>(n);
  }
  return {};
}

Expected<void> write_all(int fd, std::string_view text) {
  return write_all(fd, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Expected<void> sync_folder(const std::string& folder) {
  if (!is_system_path(folder)) return fail(kNulInPath);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fail(last_os_error_text());
  Expected<void> synced;
  if (::fsync(fd) != 0) synced = fail(last_os_error_text());
  ::close(fd);
  return synced;
}

Expected<void> write_file_replacing_with(const std::string& folder, const std::string& target, std::string_view prefix,
                                         const FileWriter& write, bool durable) {
  if (!is_system_path(folder) || !is_system_path(target)) return fail(kNulInPath);
  auto file = create_temporary_file(folder, prefix);
  if (!file) return std::move(file).take_error();
  Expected<void> written = write(file->fd);
  if (written) keep_owner_and_mode(file->fd, target);
  // Flushed before the rename, so that after a crash the name never points
  // at a file whose blocks were not written yet.
  if (written && ::fsync(file->fd) != 0) written = fail(last_os_error_text());
  if (::close(file->fd) != 0 && written) written = fail(last_os_error_text());
  if (written && ::rename(file->path.c_str(), target.c_str()) != 0) written = fail(last_os_error_text());
  if (!written) {
    ::unlink(file->path.c_str());
    return written;
  }
  if (durable) return sync_folder(folder);
  return {};
}

Expected<void> write_file_replacing(const std::string& folder, const std::string& target,
                                    std::span<const uint8_t> bytes, std::string_view prefix, bool durable) {
  return write_file_replacing_with(
      folder, target, prefix, [bytes](int fd) { return write_all(fd, bytes); }, durable);
}

}  // namespace vallix

// File digest. See file_digest.h.
#include "analysis/file_digest.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "core/hex_text.h"
#include "core/os_error.h"
#include "core/path_text.h"
#include "core/unique_fd.h"

namespace vallix {
namespace {

constexpr size_t kPiece = 1 << 20;

}  // namespace

Expected<std::string> file_sha256(const std::string& path, const std::function<bool()>& stop) {
  if (!is_system_path(path)) return fail(os_error_text(EINVAL));
  // O_CLOEXEC keeps the descriptor from leaking into programs this process starts.
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return fail(last_os_error_text());

  // Idempotent and thread-safe; the hash itself needs no further set-up.
  static const int sodium_ready = sodium_init();
  (void)sodium_ready;
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  // The buffer is on the heap because 1 MiB is a lot for a thread's stack; it is reused for every
  // piece.
  const std::unique_ptr<unsigned char[]> buffer(new unsigned char[kPiece]);
  for (;;) {
    if (stop && stop()) return fail("cancelled");
    const ssize_t n = ::read(file.get(), buffer.get(), kPiece);
    if (n < 0) {
      // An interrupted read goes back through the stop check before it is tried again.
      if (errno == EINTR) continue;
      return fail(last_os_error_text());
    }
    // Zero bytes mean end of file. A short read is not the end: just its n bytes are hashed, and
    // an empty file gets the digest of no input.
    if (n == 0) break;
    crypto_hash_sha256_update(&state, buffer.get(), static_cast<unsigned long long>(n));
  }
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&state, digest);

  return hex_text(digest, sizeof digest);
}

}  // namespace vallix

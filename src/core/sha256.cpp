#include "core/sha256.h"

#include <sodium.h>

#include "core/hex_text.h"

namespace vallix {

std::string sha256_hex(std::span<const uint8_t> bytes) {
  // Idempotent and thread-safe; the hash itself needs no further set-up.
  static const int sodium_ready = sodium_init();
  (void)sodium_ready;
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, bytes.data(), bytes.size());
  return hex_text(digest, sizeof digest);
}

std::string sha256_hex(std::string_view text) {
  return sha256_hex(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace vallix

// Sealing a project body with a password: Argon2id (version 0x13) derives a
// 32-byte key from the password and the header's salt; the body is cut into
// frames and each frame is encrypted and authenticated with
// XChaCha20-Poly1305. The frame nonce is the header's 19-byte nonce prefix,
// the frame counter (u32 big-endian) and a last-frame flag byte, and the
// associated data of every frame is the file's prefix and header exactly as
// stored: changing, reordering, dropping or cutting frames, or any header
// byte, makes the file fail to open.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/expected.h"
#include "core/secret.h"
#include "project/container_header.h"

namespace vallix::container {

inline constexpr size_t kTagLength = 16;

// Argon2id with the header's costs; kind 2 when the parameters are refused
// or the computation fails (the output is wiped then).
Expected<SecretKey> derive_key(std::string_view password, const KdfParams& kdf);

// The state of one sealing or opening pass over a body. Active until its
// last frame; its key is wiped when the last frame is done and when it is
// discarded.
class FrameSealer {
 public:
  FrameSealer(SecretKey key, const std::array<uint8_t, 19>& nonce_prefix, std::string associated_data);
  FrameSealer(FrameSealer&&) = default;
  FrameSealer& operator=(FrameSealer&&) = default;

  bool active() const { return active_; }

  // Appends the sealed frame (ciphertext and tag) to `out`.
  Expected<void> seal_next(std::string_view plain, std::string& out);
  Expected<void> seal_last(std::string_view plain, std::string& out);
  // Appends the opened frame's plaintext to `out`; nothing of a frame that
  // fails to verify is kept.
  Expected<void> open_next(std::string_view sealed, std::string& out);
  Expected<void> open_last(std::string_view sealed, std::string& out);

 private:
  std::array<uint8_t, 24> nonce(bool last) const;
  Expected<void> crypt(std::string_view in, bool last, bool sealing, std::string& out);
  void finish();

  SecretKey key_;
  std::array<uint8_t, 19> prefix_{};
  std::string associated_;
  uint32_t counter_ = 0;
  bool active_ = true;
};

// The frame operations under the names the format uses.
inline Expected<std::string> seal_next_frame(FrameSealer& sealer, std::string_view plain) {
  std::string out;
  if (auto done = sealer.seal_next(plain, out); !done) return std::move(done).take_error();
  return out;
}
inline Expected<std::string> seal_last_frame(FrameSealer& sealer, std::string_view plain) {
  std::string out;
  if (auto done = sealer.seal_last(plain, out); !done) return std::move(done).take_error();
  return out;
}

// The number of frames of a plain body: ceil(body_len / frame_len).
uint64_t frame_count(uint64_t body_len, uint32_t frame_len);

// Opens a whole sealed body held in memory: `file` is the complete file,
// `body_offset` where its body starts. The plain body, or kind 2, 3 or 4.
Expected<std::string> unseal_body(std::string_view file, const ContainerHeader& header, size_t body_offset,
                                  const SecretText* password);

}  // namespace vallix::container

// Project body sealing. See sealing.h.
#include "project/sealing.h"

#include <argon2.h>
#include <sodium.h>

#include <cstring>

#include "project/container_error.h"

namespace vallix::container {

// Argon2 needs at least 8 KiB of memory per lane, so p = 4 calls for m_kib of 32 or more. A wrong
// password is no error here: it yields another key, which shows only when a frame fails to verify.
Expected<SecretKey> derive_key(std::string_view password, const KdfParams& kdf) {
  if (kdf.algorithm != 1) return header_malformed("unknown key derivation");
  if (kdf.t == 0 || kdf.p == 0 || kdf.p > 16777215 || kdf.m_kib < 8 * uint64_t{kdf.p})
    return header_malformed("implausible key derivation cost");
  SecretKey key;
  if (password.size() > 0xFFFFFFFFu) return header_malformed("key derivation failed");
  const int result = argon2id_hash_raw(kdf.t, kdf.m_kib, kdf.p, password.data(), password.size(), kdf.salt.data(),
                                       kdf.salt.size(), key.data(), SecretKey::kSize);
  if (result != ARGON2_OK) {
    key.wipe();
    return header_malformed("key derivation failed");
  }
  return key;
}

FrameSealer::FrameSealer(SecretKey key, const std::array<uint8_t, 19>& nonce_prefix, std::string associated_data)
    : key_(std::move(key)), prefix_(nonce_prefix), associated_(std::move(associated_data)) {}

// The counter goes in highest byte first: frame 258 puts 0, 0, 1, 2 in bytes 19 to 22. The flag in
// byte 23 keeps a middle frame from opening as the last one, and the reverse.
std::array<uint8_t, 24> FrameSealer::nonce(bool last) const {
  std::array<uint8_t, 24> n;
  std::memcpy(n.data(), prefix_.data(), 19);
  n[19] = static_cast<uint8_t>(counter_ >> 24);
  n[20] = static_cast<uint8_t>(counter_ >> 16);
  n[21] = static_cast<uint8_t>(counter_ >> 8);
  n[22] = static_cast<uint8_t>(counter_);
  n[23] = last ? 1 : 0;
  return n;
}

// Once active_ is false, crypt refuses further frames, so the wiped key is never used.
void FrameSealer::finish() {
  active_ = false;
  key_.wipe();
  std::string().swap(associated_);
}

// Appends one frame to `out`, keeping its earlier content; `in` must not view `out`'s own buffer,
// which the resize may move. A refused middle frame leaves counter and stream as they were, while
// a last frame ends the stream even when it fails.
Expected<void> FrameSealer::crypt(std::string_view in, bool last, bool sealing, std::string& out) {
  if (!active_) return data_malformed("stream already finished");
  // A frame before the last never takes the counter's final value.
  if (!last && counter_ == 0xFFFFFFFFu) return failure_of(ErrorKind::altered);
  if (!sealing && in.size() < kTagLength) {
    if (last) finish();
    return failure_of(ErrorKind::altered);
  }
  const auto n = nonce(last);
  const size_t start = out.size();
  // Sealing 100 bytes appends 116; opening those 116 appends 100.
  out.resize(sealing ? start + in.size() + kTagLength : start + in.size() - kTagLength);
  auto* to = reinterpret_cast<unsigned char*>(out.data() + start);
  const auto* from = reinterpret_cast<const unsigned char*>(in.data());
  const auto* ad = reinterpret_cast<const unsigned char*>(associated_.data());
  unsigned long long written = 0;
  const int rc = sealing ? crypto_aead_xchacha20poly1305_ietf_encrypt(
                               to, &written, from, in.size(), ad, associated_.size(), nullptr, n.data(), key_.data())
                         : crypto_aead_xchacha20poly1305_ietf_decrypt(to, &written, nullptr, from, in.size(), ad,
                                                                      associated_.size(), n.data(), key_.data());
  if (last) finish();
  if (rc != 0) {
    // Nothing of a frame that fails to verify is kept.
    out.resize(start);
    return failure_of(ErrorKind::altered);
  }
  // Advances only after success, so no two middle frames sealed in one pass share a nonce.
  if (!last) ++counter_;
  return {};
}

Expected<void> FrameSealer::seal_next(std::string_view plain, std::string& out) {
  return crypt(plain, false, true, out);
}
Expected<void> FrameSealer::seal_last(std::string_view plain, std::string& out) {
  return crypt(plain, true, true, out);
}
Expected<void> FrameSealer::open_next(std::string_view sealed, std::string& out) {
  return crypt(sealed, false, false, out);
}
Expected<void> FrameSealer::open_last(std::string_view sealed, std::string& out) {
  return crypt(sealed, true, false, out);
}

// Testing the remainder rounds up without a sum that could overflow: 10 bytes in frames of 4 give
// 2 + 1 = 3. An empty body has no frames; frame_len must not be zero.
uint64_t frame_count(uint64_t body_len, uint32_t frame_len) {
  return body_len / frame_len + (body_len % frame_len != 0 ? 1 : 0);
}

Expected<std::string> unseal_body(std::string_view file, const ContainerHeader& header, size_t body_offset,
                                  const SecretText* password) {
  if (!password) return failure_of(ErrorKind::altered);
  const uint64_t frames = frame_count(header.body_len, header.frame_len);
  // body_offset must lie within the file, or this unsigned subtraction wraps. Checking the length
  // here spares a misfit file the slow key derivation.
  const uint64_t stored = file.size() - body_offset;
  // body_len is at most 2 TiB and frames at most body_len: no overflow.
  if (stored != header.body_len + kTagLength * frames)
    return data_malformed("the sealed body is not the length the header declares");
  auto key = derive_key(password->reveal(), *header.kdf);
  if (!key) return std::move(key).take_error();
  FrameSealer opener(std::move(*key), header.kdf->nonce, std::string(file.substr(0, body_offset)));
  std::string plain;
  // Reserves at most 64 MiB whatever the header declares; a larger body grows the string as its
  // frames open.
  plain.reserve(std::min<uint64_t>(header.body_len, 64 << 20));
  size_t at = body_offset;
  for (uint64_t i = 0; i < frames; ++i) {
    const bool last = i + 1 == frames;
    // The last frame takes what remains: 10 bytes in frames of 4 are stored as 20 + 20 + 18 = 58.
    const size_t length = last ? file.size() - at : header.frame_len + kTagLength;
    auto opened =
        last ? opener.open_last(file.substr(at, length), plain) : opener.open_next(file.substr(at, length), plain);
    // The plaintext gathered so far is dropped, so the caller gets the whole body or none.
    if (!opened) return std::move(opened).take_error();
    at += length;
  }
  return plain;
}

}  // namespace vallix::container

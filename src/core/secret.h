// A text that must not linger in memory (a project password). Move-only; its
// bytes are wiped when it goes away.
#pragma once

#include <string.h>

#include <array>
#include <string>
#include <utility>

namespace vallix {

class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(std::string text) : text_(std::move(text)) {}
  SecretText(SecretText&& other) noexcept : text_(std::move(other.text_)) { other.wipe(); }
  SecretText& operator=(SecretText&& other) noexcept {
    if (this != &other) {
      wipe();
      text_ = std::move(other.text_);
      other.wipe();
    }
    return *this;
  }
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  ~SecretText() { wipe(); }

  const std::string& reveal() const { return text_; }

 private:
  void wipe() {
    explicit_bzero(text_.data(), text_.capacity());
    text_.clear();
  }
  std::string text_;
};

// A 32-byte key (a project file's sealing key). Move-only; every copy of the
// bytes is overwritten with zeros before its memory goes away, including the
// source of a move.
class SecretKey {
 public:
  static constexpr size_t kSize = 32;
  SecretKey() { bytes_.fill(0); }
  SecretKey(SecretKey&& other) noexcept : bytes_(other.bytes_) { other.wipe(); }
  SecretKey& operator=(SecretKey&& other) noexcept {
    if (this != &other) {
      bytes_ = other.bytes_;
      other.wipe();
    }
    return *this;
  }
  SecretKey(const SecretKey&) = delete;
  SecretKey& operator=(const SecretKey&) = delete;
  ~SecretKey() { wipe(); }

  unsigned char* data() { return bytes_.data(); }
  const unsigned char* data() const { return bytes_.data(); }
  void wipe() { explicit_bzero(bytes_.data(), bytes_.size()); }

 private:
  std::array<unsigned char, kSize> bytes_;
};

}  // namespace vallix

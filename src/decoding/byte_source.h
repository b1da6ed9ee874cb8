// Random access to the bytes of a photo, either in memory or in an open file,
// with bounds-checked big- and little-endian integer reads. The container
// walkers (EXIF finder, header size probe) are written once against it.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "decoding/photo_file.h"

namespace vallix {

// The most segment, chunk or box headers a container walk reads. Each step
// of a walk moves forward, so a walk ends on any input, but a sparse file of
// many gigabytes whose bytes read as chunks of length 0 would take billions
// of steps; no photo has anywhere near this many.
inline constexpr uint64_t kMaxContainerSteps = 1 << 20;

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t size() const = 0;
  // True when exactly n bytes at offset were copied into dst.
  virtual bool read(uint64_t offset, void* dst, size_t n) = 0;

  bool u8(uint64_t offset, uint8_t* v) { return read(offset, v, 1); }
  bool u16(uint64_t offset, bool big_endian, uint16_t* v) {
    uint8_t b[2];
    if (!read(offset, b, 2)) return false;
    *v = big_endian ? static_cast<uint16_t>(b[0] << 8 | b[1]) : static_cast<uint16_t>(b[1] << 8 | b[0]);
    return true;
  }
  bool u32(uint64_t offset, bool big_endian, uint32_t* v) {
    uint8_t b[4];
    if (!read(offset, b, 4)) return false;
    *v = big_endian ? (uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3])
                    : (uint32_t{b[3]} << 24 | uint32_t{b[2]} << 16 | uint32_t{b[1]} << 8 | b[0]);
    return true;
  }
  bool u64be(uint64_t offset, uint64_t* v) {
    uint32_t hi, lo;
    if (!u32(offset, true, &hi) || !u32(offset + 4, true, &lo)) return false;
    *v = uint64_t{hi} << 32 | lo;
    return true;
  }
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint64_t size() const override { return bytes_.size(); }
  bool read(uint64_t offset, void* dst, size_t n) override {
    if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
    if (n) std::memcpy(dst, bytes_.data() + offset, n);
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
};

class FileSource final : public ByteSource {
 public:
  explicit FileSource(PhotoFile& file) : file_(file) {}
  uint64_t size() const override { return file_.size(); }
  bool read(uint64_t offset, void* dst, size_t n) override { return file_.read_exact(offset, dst, n); }

 private:
  PhotoFile& file_;
};

// Byte-order helpers for spans already in memory (callers check the bounds).
inline uint16_t load_u16(const uint8_t* p, bool big_endian) {
  return big_endian ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
}
inline uint32_t load_u32(const uint8_t* p, bool big_endian) {
  return big_endian ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
                    : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
}

}  // namespace vallix

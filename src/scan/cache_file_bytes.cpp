/*
 * Writes and checks the byte frame of a cache file: eight bytes of magic, the model id with its
 * length, the entries, and an eight-byte checksum. The reader verifies magic, checksum and model
 * id in its constructor, before an entry can be read. Values carry no type marks, so reads must
 * follow the order of the writes exactly. One failed read clears `ok_`, and every later read then
 * fails too, so a caller may check once after several reads.
 */
#include "scan/cache_file_bytes.h"

#include <bit>
#include <cstring>

namespace vallix {
namespace {

static_assert(std::endian::native == std::endian::little, "the cache files are written in the machine's byte order");

constexpr size_t kMagicBytes = 8;
constexpr size_t kChecksumBytes = 8;

// Not a cryptographic digest: the files sit in the user's own cache folder,
// and this only has to notice a cut or damaged file. Eight bytes a step, so
// that checking a file of 50 MB costs milliseconds.
uint64_t checksum(std::string_view bytes) {
  constexpr uint64_t kMultiplier = 0xff51afd7ed558ccdULL;
  // The length goes into the seed because the tail is padded with zeros: two bytes and the same
  // two followed by a zero byte give equal tail words and differ only here.
  uint64_t h = 0x9e3779b97f4a7c15ULL ^ bytes.size();
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    h = (h ^ word) * kMultiplier;
    // Multiplication carries changes only towards higher bits; the shift brings them back down to
    // the low ones.
    h ^= h >> 29;
  }
  uint64_t tail = 0;
  // Copies the 0 to 7 bytes left over: of 20 bytes, two words went through the loop and four land
  // here.
  std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
  h = (h ^ tail) * kMultiplier;
  h ^= h >> 32;
  return h * kMultiplier;
}

// Flags of the optional parts of a stamp.
constexpr uint8_t kHasPhash = 1, kHasBlur = 2, kHasThumb = 4;

}  // namespace

CacheBytesWriter::CacheBytesWriter(std::string_view magic, std::string_view model_id) {
  bytes_.append(magic.substr(0, kMagicBytes));
  bytes_.resize(kMagicBytes, '\0');
  text(model_id);
}

void CacheBytesWriter::u8(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }

void CacheBytesWriter::u32(uint32_t v) { bytes_.append(reinterpret_cast<const char*>(&v), sizeof v); }

void CacheBytesWriter::u64(uint64_t v) { bytes_.append(reinterpret_cast<const char*>(&v), sizeof v); }

void CacheBytesWriter::text(std::string_view v) {
  u64(v.size());
  bytes_.append(v);
}

void CacheBytesWriter::floats(std::span<const float> v) {
  // The count takes 32 bits, so 256 floats fill 4 + 1024 bytes.
  u32(static_cast<uint32_t>(v.size()));
  bytes_.append(reinterpret_cast<const char*>(v.data()), v.size_bytes());
}

void CacheBytesWriter::stamp(const RecordStamp& s) {
  u64(s.size);
  u32(s.width);
  u32(s.height);
  u64(static_cast<uint64_t>(s.taken));
  // The flags tell the reader which optional parts follow, in the order phash, blur, thumb. A
  // stamp with phash and thumb but no blur gets 1 | 4 = 5.
  u8((s.phash ? kHasPhash : 0) | (s.blur_bits ? kHasBlur : 0) | (s.thumb ? kHasThumb : 0));
  if (s.phash) {
    u64(static_cast<uint64_t>(*s.phash));
    u64(static_cast<uint64_t>(*s.phash >> 64));
  }
  if (s.blur_bits) u64(*s.blur_bits);
  if (s.thumb) text(*s.thumb);
  text(s.preview);
}

std::string CacheBytesWriter::finish() {
  // Summed before it is appended, so the checksum covers everything except itself.
  const uint64_t sum = checksum(bytes_);
  u64(sum);
  return std::move(bytes_);
}

CacheBytesReader::CacheBytesReader(std::string_view file, std::string_view magic, std::string_view model_id)
    : file_(file) {
  // The size test comes first: a file under 16 bytes would make the subtraction for `end_` wrap.
  if (file.size() < kMagicBytes + kChecksumBytes || file.substr(0, kMagicBytes) != magic.substr(0, kMagicBytes)) return;
  end_ = file.size() - kChecksumBytes;
  uint64_t stored = 0;
  std::memcpy(&stored, file.data() + end_, kChecksumBytes);
  if (stored != checksum(file.substr(0, end_))) return;
  // Set before the id is read, since take refuses to read while `ok_` is false.
  ok_ = true;
  pos_ = kMagicBytes;
  std::string id;
  ok_ = text(id) && id == model_id;
}

bool CacheBytesReader::take(void* out, size_t n) {
  // Compares with the bytes left instead of adding `n` to `pos_`, which could wrap for a huge `n`;
  // `pos_` never passes `end_`.
  if (!ok_ || end_ - pos_ < n) return ok_ = false;
  std::memcpy(out, file_.data() + pos_, n);
  pos_ += n;
  return true;
}

bool CacheBytesReader::u8(uint8_t& v) { return take(&v, sizeof v); }

bool CacheBytesReader::u32(uint32_t& v) { return take(&v, sizeof v); }

bool CacheBytesReader::u64(uint64_t& v) { return take(&v, sizeof v); }

bool CacheBytesReader::text(std::string& v) {
  uint64_t n = 0;
  // The length is checked before the assignment, so a faulty one allocates nothing.
  if (!u64(n) || !ok_ || end_ - pos_ < n) return ok_ = false;
  v.assign(file_.data() + pos_, n);
  pos_ += n;
  return true;
}

bool CacheBytesReader::floats(std::vector<float>& v) {
  uint32_t n = 0;
  if (!u32(n) || end_ - pos_ < uint64_t{n} * sizeof(float)) return ok_ = false;
  v.resize(n);
  return n == 0 || take(v.data(), n * sizeof(float));
}

bool CacheBytesReader::stamp(RecordStamp& s) {
  uint64_t taken = 0;
  uint8_t flags = 0;
  if (!u64(s.size) || !u32(s.width) || !u32(s.height) || !u64(taken) || !u8(flags)) return false;
  // An unknown bit would announce a part whose length is not known here, and everything after it
  // would be misread.
  if (flags & ~(kHasPhash | kHasBlur | kHasThumb)) return ok_ = false;
  s.taken = static_cast<int64_t>(taken);
  // Clears the optional parts so that a reused stamp keeps none of its earlier values.
  s.phash.reset();
  s.blur_bits.reset();
  s.thumb.reset();
  if (flags & kHasPhash) {
    uint64_t low = 0, high = 0;
    if (!u64(low) || !u64(high)) return false;
    s.phash = (u128{high} << 64) | low;
  }
  if (flags & kHasBlur) {
    uint64_t bits = 0;
    if (!u64(bits)) return false;
    s.blur_bits = bits;
  }
  if (flags & kHasThumb) {
    std::string thumb;
    if (!text(thumb)) return false;
    s.thumb = std::move(thumb);
  }
  return text(s.preview);
}

bool CacheBytesReader::count(uint64_t& n, size_t min_entry_bytes) {
  if (!u64(n)) return false;
  // Dividing avoids an overflowing product. With 100 bytes left and entries of at least 25, a
  // count of 4 passes and 5 is refused.
  if (min_entry_bytes > 0 && n > (end_ - pos_) / min_entry_bytes) return ok_ = false;
  return true;
}

std::optional<CacheFileText> read_cache_bytes(const std::string& path, uint64_t max_bytes) {
  CacheFileText text;
  if (!read_cache_file(path, max_bytes, text)) return std::nullopt;
  return text;
}

}  // namespace vallix

// The binary frame of the model road's cache files (embeddings, content
// matches): an eight-byte name of the kind and version, the identity of the
// model file the entries came from, the entries, and a checksum of all that
// comes before it.
//
// The files are caches: whatever goes wrong with one (another program's
// file, a write cut short, a flipped byte, another model) must give no
// entries rather than wrong ones. The checksum finds truncation and damage;
// the reader never reads past the end and rejects a count of entries that
// the remaining bytes cannot hold, so a faulty count reserves nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/record_stamp.h"
#include "scan/cache_file_text.h"

namespace vallix {

class CacheBytesWriter {
 public:
  // Starts a file of the kind `magic` (eight bytes) for the model `model_id`.
  CacheBytesWriter(std::string_view magic, std::string_view model_id);
  void u8(uint8_t v);
  void u32(uint32_t v);
  void u64(uint64_t v);
  void text(std::string_view v);
  void floats(std::span<const float> v);  // their count, then the values
  void stamp(const RecordStamp& s);
  // The whole file, checksum appended; the writer is spent.
  std::string finish();

 private:
  std::string bytes_;
};

class CacheBytesReader {
 public:
  // Reads nothing unless `file` is a whole file of the kind `magic` for the
  // model `model_id` with a matching checksum (see `ok`).
  CacheBytesReader(std::string_view file, std::string_view magic, std::string_view model_id);
  bool ok() const { return ok_; }
  // Each read fails (false, and every later one too) past the end.
  bool u8(uint8_t& v);
  bool u32(uint32_t& v);
  bool u64(uint64_t& v);
  bool text(std::string& v);
  bool floats(std::vector<float>& v);
  bool stamp(RecordStamp& s);
  // A count of entries of at least `min_entry_bytes` bytes each, refused
  // when the bytes left cannot hold that many.
  bool count(uint64_t& n, size_t min_entry_bytes);
  // True when every byte before the checksum was read.
  bool at_end() const { return ok_ && pos_ == end_; }

 private:
  bool take(void* out, size_t n);

  std::string_view file_;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool ok_ = false;
};

// The file at `path` whole, under the cache readers' rules (regular file,
// opened without blocking, at most `max_bytes`); none when it cannot be read.
std::optional<CacheFileText> read_cache_bytes(const std::string& path, uint64_t max_bytes);

}  // namespace vallix

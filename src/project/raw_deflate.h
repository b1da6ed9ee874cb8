// Raw DEFLATE (no zlib or gzip wrapper) for the project manifest.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vallix::container {

// Compresses in one call at zlib's level 6.
std::string deflate_raw(std::string_view plain);

// Inflates a raw stream, refusing to produce more than `limit` bytes; bytes
// after the final block are ignored. None when the stream is malformed,
// incomplete or too large.
class InflatedBytes {
 public:
  std::string_view view() const { return {data_.get(), size_}; }

 private:
  friend std::optional<InflatedBytes> inflate_raw(std::string_view, uint64_t);
  struct Free {
    void operator()(char* p) const { std::free(p); }
  };
  std::unique_ptr<char, Free> data_;
  size_t size_ = 0;
};

std::optional<InflatedBytes> inflate_raw(std::string_view stored, uint64_t limit);

}  // namespace vallix::container

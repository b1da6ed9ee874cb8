// Raw DEFLATE. See raw_deflate.h.
#include "project/raw_deflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace vallix::container {

std::string deflate_raw(std::string_view plain) {
  z_stream z{};
  if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) throw std::runtime_error("deflateInit2");
  std::string out(deflateBound(&z, plain.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  // zlib counts in 32 bits: feed and drain in pieces.
  size_t in_left = plain.size();
  size_t out_left = out.size();
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    const uInt in_piece = static_cast<uInt>(std::min<size_t>(in_left, 1u << 30));
    const uInt out_piece = static_cast<uInt>(std::min<size_t>(out_left, 1u << 30));
    z.avail_in = in_piece;
    z.avail_out = out_piece;
    rc = deflate(&z, in_left == in_piece ? Z_FINISH : Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
      deflateEnd(&z);
      throw std::runtime_error("deflate");
    }
    in_left -= in_piece - z.avail_in;
    out_left -= out_piece - z.avail_out;
  }
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

std::optional<InflatedBytes> inflate_raw(std::string_view stored, uint64_t limit) {
  struct Decompressor {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    ~Decompressor() { libdeflate_free_decompressor(d); }
  } decompressor;
  if (!decompressor.d) throw std::bad_alloc();
  // A manifest seldom inflates to more than a few times its stored size: try
  // a buffer of that size first, then one of the limit's size. The large
  // buffer is only reserved; its pages are used as far as the output reaches,
  // so a bomb stops at the limit at full speed and never past it.
  const uint64_t first = std::min<uint64_t>(limit, std::max<uint64_t>(uint64_t{1} << 20, 16 * uint64_t{stored.size()}));
  for (const uint64_t capacity : {first, limit}) {
    InflatedBytes out;
    out.data_.reset(static_cast<char*>(std::malloc(capacity ? capacity : 1)));
    if (!out.data_) throw std::bad_alloc();
    size_t used_in = 0;
    size_t produced = 0;
    // Bytes after the final block are ignored: the _ex form reports how many
    // were used instead of demanding all of them.
    const libdeflate_result result = libdeflate_deflate_decompress_ex(decompressor.d, stored.data(), stored.size(),
                                                                      out.data_.get(), capacity, &used_in, &produced);
    if (result == LIBDEFLATE_INSUFFICIENT_SPACE && capacity < limit) continue;
    if (result != LIBDEFLATE_SUCCESS) return std::nullopt;
    if (char* fitted = static_cast<char*>(std::realloc(out.data_.get(), produced ? produced : 1))) {
      out.data_.release();
      out.data_.reset(fitted);
    }
    out.size_ = produced;
    return out;
  }
  return std::nullopt;
}

}  // namespace vallix::container

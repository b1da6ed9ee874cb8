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
  // One call into a buffer of the limit's size: the memory is only reserved,
  // and pages are used only as far as the output actually reaches, so a
  // short manifest costs little and a bomb stops at the limit at full speed.
  struct Decompressor {
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    ~Decompressor() { libdeflate_free_decompressor(d); }
  } decompressor;
  if (!decompressor.d) throw std::bad_alloc();
  InflatedBytes out;
  out.data_.reset(static_cast<char*>(std::malloc(limit ? limit : 1)));
  if (!out.data_) throw std::bad_alloc();
  size_t used_in = 0;
  size_t produced = 0;
  // Bytes after the final block are ignored (the _ex form reports how many
  // were used instead of demanding that all were).
  const libdeflate_result result = libdeflate_deflate_decompress_ex(
      decompressor.d, stored.data(), stored.size(), out.data_.get(), limit, &used_in, &produced);
  if (result != LIBDEFLATE_SUCCESS) return std::nullopt;
  if (char* fitted = static_cast<char*>(std::realloc(out.data_.get(), produced ? produced : 1))) {
    out.data_.release();
    out.data_.reset(fitted);
  }
  out.size_ = produced;
  return out;
}

}  // namespace vallix::container

// Raw DEFLATE. See raw_deflate.h.
#include "project/raw_deflate.h"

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
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return std::nullopt;
  InflatedBytes out;
  size_t capacity = std::min<uint64_t>(std::max<uint64_t>(2 * uint64_t{stored.size()}, 4096), limit);
  out.data_.reset(static_cast<char*>(std::malloc(capacity ? capacity : 1)));
  if (!out.data_) throw std::bad_alloc();
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.data()));
  size_t in_left = stored.size();
  size_t produced = 0;
  int rc = Z_OK;
  while (true) {
    if (produced == capacity) {
      if (capacity >= limit) {
        // Full at the limit: the stream may still end here without another
        // byte; one more byte of output means it is too large.
        char probe;
        z.next_out = reinterpret_cast<Bytef*>(&probe);
        z.avail_out = 1;
        z.avail_in = static_cast<uInt>(in_left);
        rc = inflate(&z, Z_NO_FLUSH);
        if (!(rc == Z_STREAM_END && z.avail_out == 1)) rc = Z_DATA_ERROR;
        break;
      }
      capacity = std::min<uint64_t>(2 * uint64_t{capacity}, limit);
      char* grown = static_cast<char*>(std::realloc(out.data_.get(), capacity));
      if (!grown) throw std::bad_alloc();
      out.data_.release();
      out.data_.reset(grown);
    }
    const uInt in_piece = static_cast<uInt>(std::min<size_t>(in_left, 1u << 30));
    const uInt out_piece = static_cast<uInt>(std::min<size_t>(capacity - produced, 1u << 30));
    z.next_out = reinterpret_cast<Bytef*>(out.data_.get() + produced);
    z.avail_in = in_piece;
    z.avail_out = out_piece;
    rc = inflate(&z, Z_NO_FLUSH);
    in_left -= in_piece - z.avail_in;
    produced += out_piece - z.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc == Z_BUF_ERROR && z.avail_out != 0) break;  // input ended before the stream did
    if (rc != Z_OK && rc != Z_BUF_ERROR) break;
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END) return std::nullopt;
  out.size_ = produced;
  return out;
}

}  // namespace vallix::container

// libpng reports fatal errors by longjmp to png_jmpbuf; everything the decode
// changes after setting the jump lives in the caller's frame (DecodeState).
#include "decoding/decode_png.h"

#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <png.h>

#include "core/stop_scope.h"
#include "decoding/decode_limits.h"

namespace vallix {
namespace {

struct DecodeState {
  PhotoFile* file = nullptr;
  uint64_t position = 0;
  std::string error;
  DecodedPhoto photo;
  std::vector<png_bytep> rows;
};

void on_error(png_structp png, png_const_charp message) {
  auto* state = static_cast<DecodeState*>(png_get_error_ptr(png));
  state->error = std::string("format error decoding PNG: ") + message;
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

void on_read(png_structp png, png_bytep data, size_t length) {
  auto* state = static_cast<DecodeState*>(png_get_io_ptr(png));
  if (!state->file->read_exact(state->position, data, length)) png_error(png, "unexpected end of file");
  state->position += length;
}

// The profile inside an iCCP chunk: a keyword of 1 to 79 bytes, a NUL, the
// compression method 0 and the zlib stream of the profile. None when the
// chunk is malformed or its profile would exceed the size libpng itself
// accepts for a chunk's content.
std::optional<std::vector<uint8_t>> icc_chunk_profile(std::span<const uint8_t> chunk) {
  static constexpr size_t kMaxProfile = PNG_USER_CHUNK_MALLOC_MAX;
  const size_t keyword =
      std::find(chunk.begin(), chunk.begin() + std::min<size_t>(chunk.size(), 80), 0) - chunk.begin();
  if (keyword == 0 || keyword + 2 > chunk.size() || chunk[keyword] != 0 || chunk[keyword + 1] != 0) return std::nullopt;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  z.next_in = const_cast<Bytef*>(chunk.data() + keyword + 2);
  z.avail_in = static_cast<uInt>(chunk.size() - keyword - 2);
  std::vector<uint8_t> profile;
  int status = Z_OK;
  while (status == Z_OK && profile.size() < kMaxProfile) {
    const size_t done = profile.size();
    profile.resize(std::min(kMaxProfile, std::max<size_t>(4096, done * 2)));
    z.next_out = profile.data() + done;
    z.avail_out = static_cast<uInt>(profile.size() - done);
    status = inflate(&z, Z_NO_FLUSH);
    profile.resize(profile.size() - z.avail_out);
  }
  inflateEnd(&z);
  if (status != Z_STREAM_END || profile.empty()) return std::nullopt;
  return profile;
}

bool run_decode(png_structp png, png_infop info, DecodeState* state) {
  if (setjmp(png_jmpbuf(png))) return false;
  // The decoding limit below bounds the image; libpng's own default caps on
  // width and height are lifted so they do not add a second, smaller limit.
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  // The colour profile is taken from the raw chunk: libpng's own reading
  // drops a chunk shorter than 92 bytes, which a small profile compresses
  // to, and the LUT import must see every profile to refuse a picture made
  // in another colour space.
  static constexpr png_byte kIccChunk[] = "iCCP";
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, kIccChunk, 1);
  png_read_info(png, info);

  png_unknown_chunkp chunks = nullptr;
  const int chunk_count = png_get_unknown_chunks(png, info, &chunks);
  for (int i = 0; i < chunk_count; ++i) {
    if (std::memcmp(chunks[i].name, kIccChunk, 4) != 0) continue;
    state->photo.icc_profile = icc_chunk_profile({chunks[i].data, chunks[i].size});
    break;  // the first one counts, as libpng would take it
  }

  const int color_type = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  if (color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (color_type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (depth == 16) {
    uint16_t probe = 1;
    uint8_t first;
    std::memcpy(&first, &probe, 1);
    if (first == 1) png_set_swap(png);  // PNG stores big-endian; keep native values
  }
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);

  const uint32_t w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  const int channels = png_get_channels(png, info);
  const bool wide = png_get_bit_depth(png, info) == 16;
  static constexpr PixelLayout k8[] = {PixelLayout::Luma8, PixelLayout::LumaAlpha8, PixelLayout::Rgb8,
                                       PixelLayout::Rgba8};
  static constexpr PixelLayout k16[] = {PixelLayout::Luma16, PixelLayout::LumaAlpha16, PixelLayout::Rgb16,
                                        PixelLayout::Rgba16};
  if (channels < 1 || channels > 4) png_error(png, "unsupported channel count");
  const PixelLayout layout = (wide ? k16 : k8)[channels - 1];
  if (!check_decode_limit(w, h, layout)) {
    state->error = kDecodeLimitText;
    return false;
  }
  state->photo.image = DecodedImage::zeroed(w, h, layout);
  auto* base = wide ? reinterpret_cast<png_bytep>(state->photo.image.u16().data()) : state->photo.image.u8().data();
  const size_t stride = size_t{w} * channels * (wide ? 2 : 1);
  state->rows.resize(h);
  for (uint32_t y = 0; y < h; ++y) state->rows[y] = base + y * stride;
  // Row by row, as png_read_image would, so that a stop is heard within a
  // band of rows even in a picture of half a gigabyte.
  for (int pass = 0; pass < passes; ++pass) {
    for (uint32_t y = 0; y < h; ++y) {
      if (y % 64 == 0 && stop_requested()) {
        state->error = kStoppedText;
        return false;
      }
      png_read_row(png, state->rows[y], nullptr);
    }
  }
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

Expected<DecodedPhoto> decode_png_file(PhotoFile& file) {
  DecodeState state;
  state.file = &file;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, on_error, on_warning);
  if (!png) return fail("format error decoding PNG: out of memory");
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return fail("format error decoding PNG: out of memory");
  }
  png_set_read_fn(png, &state, on_read);
  const bool ok = run_decode(png, info, &state);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) return fail(std::move(state.error));
  return std::move(state.photo);
}

}  // namespace vallix

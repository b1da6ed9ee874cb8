// libjpeg reports fatal errors through a callback that must not return; ours
// longjmps back to the one place that set the jump. All C++ objects touched
// after the jump (the pixel vector, the message) live in the caller's frame
// and are created before it, so no destructor is skipped.
#include "decoding/decode_jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

#include "core/stop_scope.h"
#include "decoding/decode_limits.h"
#include "decoding/jpeg_error.h"

namespace vallix {
namespace {

// Source manager over an open file, 8 KiB at a time.
struct FileSourceManager {
  jpeg_source_mgr pub;
  PhotoFile* file;
  uint64_t position;
  JOCTET buffer[PhotoFile::kBufferSize];
};

void source_init(j_decompress_ptr) {}

boolean source_fill(j_decompress_ptr cinfo) {
  auto* src = reinterpret_cast<FileSourceManager*>(cinfo->src);
  long got = src->file->read_at(src->position, src->buffer, sizeof src->buffer);
  if (got <= 0) {
    // End of data (or a read error): hand the decoder an end-of-image marker
    // so a truncated file ends as a warning rather than a hang.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    got = 2;
  } else {
    src->position += static_cast<uint64_t>(got);
  }
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = static_cast<size_t>(got);
  return TRUE;
}

void source_skip(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  auto* src = reinterpret_cast<FileSourceManager*>(cinfo->src);
  size_t n = static_cast<size_t>(count);
  if (n <= src->pub.bytes_in_buffer) {
    src->pub.next_input_byte += n;
    src->pub.bytes_in_buffer -= n;
    return;
  }
  src->position += n - src->pub.bytes_in_buffer;
  src->pub.bytes_in_buffer = 0;
  src->pub.next_input_byte = src->buffer;
}

void source_term(j_decompress_ptr) {}

// Rows decoded at a time, and handed to a row sink together.
constexpr uint32_t kSinkBandRows = 16;

struct DecodeState {
  DecodedImage image;
  JpegRowSink* sink = nullptr;
  std::vector<uint8_t> band;  // the sink's current rows
  std::vector<uint8_t> cmyk_row;
  std::optional<std::vector<uint8_t>> icc;
  std::string error;
  uint32_t header_width = 0;
  uint32_t header_height = 0;
};

uint8_t mul255(unsigned a, unsigned b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// Runs the whole decode with the jump target set here: `attach` installs the
// source. Returns false with state->error on failure. Only `state` (in the
// caller's frame) is changed.
template <class Attach>
bool run_decode(jpeg_decompress_struct* cinfo, JpegErrorManager* err, Attach& attach, DecodeState* state,
                bool want_icc, bool header_only) {
  if (setjmp(err->jump)) {
    state->error = std::string("format error decoding JPEG: ") + err->message;
    return false;
  }
  attach(cinfo);
  if (want_icc) jpeg_save_markers(cinfo, JPEG_APP0 + 2, 0xFFFF);
  jpeg_read_header(cinfo, TRUE);
  state->header_width = cinfo->image_width;
  state->header_height = cinfo->image_height;
  if (header_only) return true;

  const bool grey = cinfo->jpeg_color_space == JCS_GRAYSCALE;
  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  cinfo->out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_calc_output_dimensions(cinfo);
  const PixelLayout layout = grey ? PixelLayout::Luma8 : PixelLayout::Rgb8;
  const uint32_t w = cinfo->output_width, h = cinfo->output_height;
  if (!check_decode_limit(w, h, layout)) {
    state->error = kDecodeLimitText;
    return false;
  }
  if (want_icc) {
    JOCTET* data = nullptr;
    unsigned int length = 0;
    if (jpeg_read_icc_profile(cinfo, &data, &length) && data) {
      state->icc.emplace(data, data + length);
    }
    std::free(data);
  }
  const bool streamed = state->sink && state->sink->accept(w, h, layout);
  jpeg_start_decompress(cinfo);
  const size_t stride = size_t{w} * (grey ? 1 : 3);
  if (streamed) {
    state->band.assign(stride * kSinkBandRows, 0);
  } else {
    state->image = DecodedImage::zeroed(w, h, layout);
  }
  // Row y's place: in the whole image, or in the sink's band.
  auto row_at = [&](size_t y) {
    return streamed ? state->band.data() + (y % kSinkBandRows) * stride : state->image.u8().data() + y * stride;
  };
  auto hand_over = [&](size_t y) {  // row y was the last one decoded
    if (streamed && ((y + 1) % kSinkBandRows == 0 || y + 1 == h)) {
      state->sink->rows(state->band.data(), stride, static_cast<uint32_t>(y % kSinkBandRows + 1));
    }
  };
  if (cmyk) state->cmyk_row.resize(size_t{w} * 4);
  // Adobe writers store CMYK inverted (0 = full ink); others store it plainly.
  const bool inverted = cinfo->saw_Adobe_marker;
  while (cinfo->output_scanline < h) {
    const size_t y = cinfo->output_scanline;
    if (y % kSinkBandRows == 0 && stop_requested()) {
      state->error = kStoppedText;
      return false;
    }
    // Up to the end of the current band of rows at once: the decoder then
    // writes the rows its upsampler makes together straight into place,
    // instead of keeping one back and copying it on the next call.
    const size_t band_end = std::min<size_t>(h, (y / kSinkBandRows + 1) * kSinkBandRows);
    const auto want = static_cast<JDIMENSION>(cmyk ? 1 : band_end - y);
    JSAMPROW rows[kSinkBandRows];
    for (JDIMENSION i = 0; i < want; ++i) rows[i] = cmyk ? state->cmyk_row.data() : row_at(y + i);
    const JDIMENSION got = jpeg_read_scanlines(cinfo, rows, want);
    if (got == 0) break;
    if (cmyk) {
      const uint8_t* in = state->cmyk_row.data();
      uint8_t* out = row_at(y);
      for (uint32_t x = 0; x < w; ++x, in += 4, out += 3) {
        const unsigned k = inverted ? in[3] : 255u - in[3];
        for (int c = 0; c < 3; ++c) out[c] = mul255(inverted ? in[c] : 255u - in[c], k);
      }
    }
    for (JDIMENSION i = 0; i < got; ++i) hand_over(y + i);
  }
  // Rows never decoded stay black, as in a whole image.
  for (size_t y = cinfo->output_scanline; streamed && y < h; ++y) {
    std::fill_n(row_at(y), stride, uint8_t{0});
    hand_over(y);
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

// Sets up a decompressor with our error manager and memory cap, runs the
// decode with the source that `attach` installs, and tears it down.
template <class Attach>
bool decode_with(Attach attach, DecodeState* state, bool want_icc, bool header_only) {
  jpeg_decompress_struct cinfo;
  JpegErrorManager err;
  cinfo.err = install_jpeg_errors(err);
  jpeg_create_decompress(&cinfo);
  // libjpeg's own working memory (progressive coefficient buffers) stays
  // within the same limit.
  cinfo.mem->max_memory_to_use = static_cast<long>(kDecodeMemoryLimit);
  bool ok = run_decode(&cinfo, &err, attach, state, want_icc, header_only);
  jpeg_destroy_decompress(&cinfo);
  return ok;
}

void attach_memory(jpeg_decompress_struct* cinfo, std::span<const uint8_t> bytes) {
  jpeg_mem_src(cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
}

}  // namespace

Expected<DecodedImage> decode_jpeg_bytes(std::span<const uint8_t> bytes) {
  DecodeState state;
  if (!decode_with([&](jpeg_decompress_struct* c) { attach_memory(c, bytes); }, &state, false, false)) {
    return fail(std::move(state.error));
  }
  return std::move(state.image);
}

namespace {

Expected<DecodedPhoto> decode_file(PhotoFile& file, JpegRowSink* sink) {
  DecodeState state;
  state.sink = sink;
  FileSourceManager source;
  source.file = &file;
  source.position = 0;
  auto attach = [&](jpeg_decompress_struct* c) {
    source.pub.init_source = source_init;
    source.pub.fill_input_buffer = source_fill;
    source.pub.skip_input_data = source_skip;
    source.pub.resync_to_restart = jpeg_resync_to_restart;
    source.pub.term_source = source_term;
    source.pub.bytes_in_buffer = 0;
    source.pub.next_input_byte = nullptr;
    c->src = &source.pub;
  };
  if (!decode_with(attach, &state, true, false)) return fail(std::move(state.error));
  return DecodedPhoto{std::move(state.image), std::move(state.icc)};
}

}  // namespace

Expected<DecodedPhoto> decode_jpeg_file(PhotoFile& file) { return decode_file(file, nullptr); }

Expected<DecodedPhoto> decode_jpeg_file(PhotoFile& file, JpegRowSink& sink) { return decode_file(file, &sink); }

std::optional<std::pair<uint32_t, uint32_t>> read_jpeg_header_size(std::span<const uint8_t> bytes) {
  DecodeState state;
  if (!decode_with([&](jpeg_decompress_struct* c) { attach_memory(c, bytes); }, &state, false, true)) {
    return std::nullopt;
  }
  return std::pair<uint32_t, uint32_t>{state.header_width, state.header_height};
}

}  // namespace vallix

/*
 * Reads the RIFF container into memory, lets the demuxer find the first frame and decodes that
 * frame into a buffer of its own size. A still picture that fills the canvas is returned as that
 * buffer; any other frame is copied onto a transparent canvas. Size limits are tested before the
 * pixel buffers are allocated. The demuxer, the frame and the chunks point into the file bytes, so
 * these must stay alive and unmoved until decoding is done.
 */
#include "decoding/decode_webp.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <webp/decode.h>
#include <webp/demux.h>

#include "core/os_error.h"
#include "decoding/byte_source.h"
#include "decoding/decode_limits.h"

namespace vallix {
namespace {

Error webp_error(const char* what) { return fail(std::string("format error decoding WebP: ") + what); }

struct DemuxDeleter {
  void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};

}  // namespace

Expected<DecodedPhoto> decode_webp_file(PhotoFile& file) {
  // The demuxer works on the file in memory: as much of it as the RIFF
  // header says the image takes (whatever follows is not read), within the
  // whole-file limit, which is checked before anything is allocated.
  uint8_t head[12];
  const long head_got = file.read_at(0, head, sizeof head);
  if (head_got < 0) return fail(last_os_error_text());
  if (head_got < 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WEBP", 4) != 0) {
    return webp_error("invalid WebP data");
  }
  // The RIFF size is little-endian and leaves out the 8 bytes of tag and size before it: a stored
  // 100 means 108 bytes to read. The sum is 64-bit, so a stored 0xFFFFFFFF does not wrap.
  const uint64_t riff_size = load_u32(head + 4, false);
  const uint64_t wanted = std::min<uint64_t>(file.size(), riff_size + 8);
  if (wanted > kWholeFileLimit) return fail(kWholeFileLimitText);
  std::vector<uint8_t> bytes(static_cast<size_t>(wanted));
  const long got = file.read_at(0, bytes.data(), bytes.size());
  if (got < 0) return fail(last_os_error_text());
  bytes.resize(static_cast<size_t>(got));

  WebPData data{bytes.data(), bytes.size()};
  std::unique_ptr<WebPDemuxer, DemuxDeleter> demux(WebPDemux(&data));
  if (!demux) return webp_error("invalid WebP data");
  const uint32_t w = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH);
  const uint32_t h = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT);
  const uint32_t flags = WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS);
  const bool animated = flags & ANIMATION_FLAG;

  WebPIterator frame;
  if (!WebPDemuxGetFrame(demux.get(), 1, &frame)) return webp_error("the file holds no image");
  // Declared after demux and so destroyed before it: the iterator is released while its demuxer
  // still exists, on every return below.
  std::unique_ptr<WebPIterator, void (*)(WebPIterator*)> release(&frame, WebPDemuxReleaseIterator);
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(frame.fragment.bytes, frame.fragment.size, &features) != VP8_STATUS_OK) {
    return webp_error("invalid frame header");
  }
  // An animation gets RGBA even when its frame is opaque, because the canvas around the frame must
  // be transparent.
  const bool alpha = animated || features.has_alpha;
  const PixelLayout layout = alpha ? PixelLayout::Rgba8 : PixelLayout::Rgb8;
  if (!check_decode_limit(w, h, layout)) return fail(kDecodeLimitText);
  // The frame gets a buffer apart from the canvas, so its size has to pass as well.
  if (!check_decode_limit(static_cast<uint32_t>(frame.width), static_cast<uint32_t>(frame.height), layout)) {
    return fail(kDecodeLimitText);
  }

  DecodedPhoto photo;
  if (flags & ICCP_FLAG) {
    WebPChunkIterator chunk;
    if (WebPDemuxGetChunk(demux.get(), "ICCP", 1, &chunk)) {
      // The profile is copied, since the chunk points into bytes, which are freed on return.
      photo.icc_profile.emplace(chunk.chunk.bytes, chunk.chunk.bytes + chunk.chunk.size);
      WebPDemuxReleaseChunkIterator(&chunk);
    }
  }

  const uint32_t fw = static_cast<uint32_t>(frame.width), fh = static_cast<uint32_t>(frame.height);
  const bool whole = !animated && fw == w && fh == h && frame.x_offset == 0 && frame.y_offset == 0;
  DecodedImage target = DecodedImage::zeroed(fw, fh, layout);
  auto& pixels = target.u8();
  const int stride = static_cast<int>(fw * channel_count(layout));
  const uint8_t* ok = alpha ? WebPDecodeRGBAInto(frame.fragment.bytes, frame.fragment.size, pixels.data(),
                                                 pixels.size(), stride)
                            : WebPDecodeRGBInto(frame.fragment.bytes, frame.fragment.size, pixels.data(),
                                                pixels.size(), stride);
  if (!ok) return webp_error("could not decode the image data");
  if (whole) {
    photo.image = std::move(target);
    return photo;
  }
  // The first frame of an animation drawn at its offset onto a transparent canvas.
  DecodedImage canvas = DecodedImage::zeroed(w, h, PixelLayout::Rgba8);
  auto& out = canvas.u8();
  for (uint32_t y = 0; y < fh; ++y) {
    const uint64_t cy = uint64_t(frame.y_offset) + y;
    if (cy >= h) break;
    for (uint32_t x = 0; x < fw; ++x) {
      const uint64_t cx = uint64_t(frame.x_offset) + x;
      if (cx >= w) break;
      const uint8_t* s = pixels.data() + (size_t{y} * fw + x) * channel_count(layout);
      // With a canvas 100 pixels wide, frame pixel (0, 0) at offset (10, 20) lands at byte (20 x
      // 100 + 10) x 4 = 8040.
      uint8_t* d = out.data() + (cy * w + cx) * 4;
      d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = alpha ? s[3] : 255;
    }
  }
  photo.image = std::move(canvas);
  return photo;
}

}  // namespace vallix

/*
 * Steps through a GIF's records with giflib until the first image, then draws that onto a
 * transparent canvas of the screen's size. giflib pulls its bytes through on_read, which keeps its
 * place in Reader. Extensions met on the way can set the transparent index, so they must be
 * handled before the image. Each image line is read in stored order, sent to its real row and
 * clipped to the canvas.
 */
#include "decoding/decode_gif.h"

#include <algorithm>
#include <memory>
#include <vector>
#include <string>

#include <gif_lib.h>

#include "core/stop_scope.h"
#include "decoding/decode_limits.h"

namespace vallix {
namespace {

struct Reader {
  PhotoFile* file;
  uint64_t position;
};

// May return fewer bytes than asked for; the position advances by what was really read. Errors and
// the end of the file both become 0, which giflib treats as a failed read.
int on_read(GifFileType* gif, GifByteType* dst, int length) {
  auto* reader = static_cast<Reader*>(gif->UserData);
  long got = reader->file->read_at(reader->position, dst, static_cast<size_t>(length));
  if (got <= 0) return 0;
  reader->position += static_cast<uint64_t>(got);
  return static_cast<int>(got);
}

Error gif_error(int code) {
  // GifErrorString returns null for a code it does not know.
  const char* text = GifErrorString(code);
  return fail(std::string("format error decoding GIF: ") + (text ? text : "unknown error"));
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int ignored;
    DGifCloseFile(gif, &ignored);
  }
};

}  // namespace

Expected<DecodedPhoto> decode_gif_file(PhotoFile& file) {
  // giflib holds a pointer to this reader, so it is declared before gif and outlives it.
  Reader reader{&file, 0};
  int code = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, on_read, &code));
  if (!gif) return gif_error(code);
  const uint32_t w = static_cast<uint32_t>(std::max(0, gif->SWidth));
  const uint32_t h = static_cast<uint32_t>(std::max(0, gif->SHeight));
  if (!check_decode_limit(w, h, PixelLayout::Rgba8)) return fail(kDecodeLimitText);

  // Line values run from 0 to 255, so -1 matches none of them.
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return gif_error(gif->Error);
    if (type == TERMINATE_RECORD_TYPE) return fail("format error decoding GIF: the file holds no image");
    if (type == EXTENSION_RECORD_TYPE) {
      int ext_code;
      GifByteType* ext;
      // ext points at a length byte followed by the data: ext[1] holds the flags and ext[4] the
      // index. When several such blocks come first, the last one counts.
      if (DGifGetExtension(gif.get(), &ext_code, &ext) == GIF_ERROR) return gif_error(gif->Error);
      // The graphic control extension before the first image names its transparent index.
      if (ext_code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) transparent = (ext[1] & 1) ? ext[4] : -1;
      // The remaining sub-blocks have to be read, or the next record would start in the middle of
      // this extension.
      while (ext) {
        if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR) return gif_error(gif->Error);
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;

    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return gif_error(gif->Error);
    const GifImageDesc& desc = gif->Image;
    // The frame's own colour table goes before the shared one.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map) return fail("format error decoding GIF: the image has no colour table");
    if (desc.Width <= 0 || desc.Height <= 0) return DecodedPhoto{DecodedImage::zeroed(w, h, PixelLayout::Rgba8), {}};
    // A frame is decoded whole even where it lies off the screen, so it is
    // held to the same limit as the screen.
    if (!check_decode_limit(static_cast<uint32_t>(desc.Width), static_cast<uint32_t>(desc.Height), PixelLayout::Rgba8)) {
      return fail(kDecodeLimitText);
    }

    DecodedImage canvas = DecodedImage::zeroed(w, h, PixelLayout::Rgba8);
    uint8_t* out = canvas.u8().data();
    std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
    // Interlaced frames store rows in four passes.
    static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    std::vector<int> order;
    order.reserve(static_cast<size_t>(desc.Height));
    // order lists the real row of each stored line. For 10 interlaced rows it is 0, 8, then 4,
    // then 2, 6, then 1, 3, 5, 7, 9.
    if (desc.Interlace) {
      for (int pass = 0; pass < 4; ++pass) {
        for (int y = kStart[pass]; y < desc.Height; y += kStep[pass]) order.push_back(y);
      }
    } else {
      for (int y = 0; y < desc.Height; ++y) order.push_back(y);
    }
    for (int row : order) {
      if (row % 64 == 0 && stop_requested()) return fail(kStoppedText);
      // Read before the clipping test, since lines off the canvas must still be consumed to reach
      // the next one.
      if (DGifGetLine(gif.get(), line.data(), desc.Width) == GIF_ERROR) return gif_error(gif->Error);
      // Computed in 64 bits so that adding the frame's offset cannot overflow.
      const int64_t y = int64_t{desc.Top} + row;
      if (y < 0 || y >= int64_t{h}) continue;
      for (int x = 0; x < desc.Width; ++x) {
        const int64_t cx = int64_t{desc.Left} + x;
        if (cx < 0 || cx >= int64_t{w}) continue;
        const int index = line[static_cast<size_t>(x)];
        if (index == transparent || index >= map->ColorCount) continue;  // stays transparent
        const GifColorType& c = map->Colors[index];
        uint8_t* p = out + (static_cast<size_t>(y) * w + static_cast<size_t>(cx)) * 4;
        p[0] = c.Red;
        p[1] = c.Green;
        p[2] = c.Blue;
        p[3] = 255;
      }
    }
    return DecodedPhoto{std::move(canvas), std::nullopt};
  }
}

}  // namespace vallix

// The error manager both JPEG codecs install. libjpeg reports a fatal error
// through a callback that must not return; ours formats the message and
// longjmps back to the one place that set `jump`, so the caller must create
// everything with a destructor before it sets the jump. Corrupt-data warnings
// are not fatal: the decoder fills what it cannot read, as viewers do, and
// nothing is printed.
#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace vallix {

struct JpegErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Points err at a fresh manager with our two callbacks and an empty message;
// returns the libjpeg view of it for cinfo.err.
jpeg_error_mgr* install_jpeg_errors(JpegErrorManager& err);

}  // namespace vallix

/*
 * Connects libjpeg's error callbacks to the caller's jump buffer and message text.
 */
#include "decoding/jpeg_error.h"

namespace vallix {
namespace {

[[noreturn]] void on_error(j_common_ptr cinfo) {
  // The cast back relies on pub being the first member of JpegErrorManager.
  auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void on_message(j_common_ptr, int) {}

}  // namespace

jpeg_error_mgr* install_jpeg_errors(JpegErrorManager& err) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = on_error;
  err.pub.emit_message = on_message;
  err.message[0] = '\0';
  return &err.pub;
}

}  // namespace vallix

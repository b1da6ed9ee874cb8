#include "shell/local_file_url.h"

#include "core/hex_text.h"

namespace vallix {

Expected<std::string> local_file_path_from_url(std::string_view url) {
  const std::string prefix = std::string(kLocalFileScheme) + "://";
  if (url.substr(0, prefix.size()) != prefix) return fail("not a local file address");
  std::string_view rest = url.substr(prefix.size());
  size_t slash = rest.find('/');
  std::string_view host = rest.substr(0, slash);
  if (!host.empty() && host != "localhost") return fail("unknown host of a local file address");
  if (slash == std::string_view::npos) return fail("no path in a local file address");
  std::string_view encoded = rest.substr(slash + 1);
  // Cut before decoding, so an encoded "%3F" still ends up as a "?" in the file name.
  encoded = encoded.substr(0, encoded.find_first_of("?#"));

  std::string path;
  path.reserve(encoded.size());
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      path += encoded[i];
      continue;
    }
    // Both digits must lie inside the text: "%2" at the end fails, "%2F" passes.
    if (i + 2 >= encoded.size()) return fail("malformed escape in a local file address");
    int high = hex_digit_value(encoded[i + 1]);
    int low = hex_digit_value(encoded[i + 2]);
    if (high < 0 || low < 0) return fail("malformed escape in a local file address");
    char byte = static_cast<char>(high * 16 + low);
    if (byte == '\0') return fail("a local file path may not hold a NUL byte");
    path += byte;
    i += 2;
  }
  // The slash after the host is already dropped, so the path needs its own leading one.
  if (path.empty() || path[0] != '/') return fail("a local file path must be absolute");
  return path;
}

}  // namespace vallix

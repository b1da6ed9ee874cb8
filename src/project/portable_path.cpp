// Portable relative paths. See portable_path.h.
#include "project/portable_path.h"

#include "project/container_error.h"

namespace vallix::container {
namespace {

// Judges a path as text alone, without touching the file system. is_portable_path applies the
// rules for the whole path first (length, forbidden characters, absolute and drive forms), then
// walks the '/'-separated components and puts each through component_ok. The first broken rule
// ends the check, and every rule gives the same error.
constexpr size_t kMaxPathBytes = 1024;

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool is_device_name(std::string_view stem) {
  std::string upper(stem);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
         upper[3] <= '9';
}

bool component_ok(std::string_view c) {
  if (c.empty() || c == "." || c == "..") return false;
  // The name is cut at its first dot, so "con.tar.gz" is tested as "con" and refused, while
  // "console.txt" passes.
  if (is_device_name(c.substr(0, c.find('.')))) return false;
  return c.back() != ' ' && c.back() != '.';
}

}  // namespace

Expected<void> is_portable_path(std::string_view path) {
  const Error unsafe = failure_of(ErrorKind::unsafe_path);
  if (path.empty() || path.size() > kMaxPathBytes) return unsafe;
  if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos) return unsafe;
  if (path.front() == '/') return unsafe;
  // A letter followed by ':' at the start is a drive prefix on another
  // system, whatever follows it ("a:b.jpg" too).
  if (path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == ':') return unsafe;
  size_t start = 0;
  while (true) {
    const size_t end = path.find('/', start);
    // An empty component fails, so "a//b" and "a/" are refused; "a/b.jpg" is tested as "a", then
    // "b.jpg".
    if (!component_ok(path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start)))
      return unsafe;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return {};
}

}  // namespace vallix::container

#include "trash/save_copy_next_to.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "core/os_error.h"
#include "core/path_text.h"
#include "core/paths.h"
#include "core/temporary_file.h"

namespace vallix {
namespace {

// Unicode's White_Space property, the whole list: trimming must not depend
// on the process locale (GTK sets one) the way the C library's classes do.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Control characters, and the nine characters that some file system or
// desktop refuses in a name.
bool is_replaced(char32_t c) {
  if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) return true;
  return c < 0x80 && std::string_view("/\\:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos;
}

// The code point at text[i] and its length in bytes. The label arrives as
// JSON text, so it is UTF-8; a stray byte is taken as itself.
char32_t decode_at(std::string_view text, size_t i, size_t& length) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = byte(i);
  size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
  if (i + n > text.size()) n = 1;
  char32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
  for (size_t k = 1; k < n; ++k) c = c << 6 | (byte(i + k) & 0x3F);
  length = n;
  return c;
}

}  // namespace

std::string copy_label(std::string_view label) {
  std::string cleaned;
  size_t first_kept = std::string::npos;  // byte offsets in `cleaned` of the non-space part
  size_t end_kept = 0;
  for (size_t i = 0; i < label.size();) {
    size_t length = 1;
    const char32_t c = decode_at(label, i, length);
    if (is_replaced(c)) {
      cleaned += ' ';
    } else {
      if (!is_white_space(c)) {
        if (first_kept == std::string::npos) first_kept = cleaned.size();
        end_kept = cleaned.size() + length;
      }
      cleaned.append(label.substr(i, length));
    }
    i += length;
  }
  if (first_kept == std::string::npos) return "filter";
  return cleaned.substr(first_kept, end_kept - first_kept);
}

std::string copy_stem(std::string_view photo_path) {
  auto stem = path_stem(photo_path);
  if (!stem || !is_valid_utf8(*stem)) return "photo";
  return std::string(*stem);
}

Expected<std::string> save_copy_next_to(const std::string& photo_path, std::string_view label,
                                        std::string_view extension, std::span<const uint8_t> bytes) {
  auto folder = path_parent(photo_path);
  if (!folder) return fail(kNoFolder);
  const std::string base = copy_stem(photo_path) + " (" + copy_label(label) + ")";
  // n = 1 stands for the plain name; there is no "1" in any name.
  for (int n = 1; n <= 999; ++n) {
    std::string name = base;
    if (n > 1) name += " " + std::to_string(n);
    name += ".";
    name += extension;
    const std::string candidate = path_join(*folder, name);
    if (!is_system_path(candidate)) return fail("file name contained an unexpected NUL byte");
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return fail(last_os_error_text());
    }
    Expected<void> written = write_all(fd, bytes);
    if (::close(fd) != 0 && written) written = fail(last_os_error_text());
    if (!written) {
      ::unlink(candidate.c_str());
      return std::move(written).take_error();
    }
    return candidate;
  }
  return fail(kNoFreeFileName);
}

}  // namespace vallix

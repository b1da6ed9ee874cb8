/*
 * Builds a name from the photo's stem and the cleaned label, then tries it with rising numbers
 * until an exclusive creation succeeds. The creation itself is the test for a free name, so there
 * is no gap between looking and taking. The bytes go straight into the file just created.
 */
#include "trash/save_copy_next_to.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "core/name_text.h"
#include "core/os_error.h"
#include "core/path_text.h"
#include "core/paths.h"
#include "core/temporary_file.h"

namespace vallix {

std::string copy_label(std::string_view label) {
  std::string cleaned = clean_name_part(label);
  return cleaned.empty() ? "filter" : cleaned;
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
  // For "/a/b.jpg", label "sepia" and extension "png" the first try is "/a/b (sepia).png", the
  // second "/a/b (sepia) 2.png". The extension comes without its dot.
  const std::string base = copy_stem(photo_path) + " (" + copy_label(label) + ")";
  // n = 1 stands for the plain name; there is no "1" in any name.
  for (int n = 1; n <= 999; ++n) {
    std::string name = base;
    if (n > 1) name += " " + std::to_string(n);
    name += ".";
    name += extension;
    const std::string candidate = path_join(*folder, name);
    if (!is_system_path(candidate)) return fail(kNulInPath);
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      // Only a taken name leads to the next number; another error, such as a missing permission,
      // ends the search at once.
      if (errno == EEXIST) continue;
      return fail(last_os_error_text());
    }
    Expected<void> written = write_all(fd, bytes);
    // close can report a write error that came late. It is recorded only if the write succeeded,
    // so the first error is the one returned.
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

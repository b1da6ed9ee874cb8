/*
 * Builds an error text from glibc's untranslated description and the number, with a generic
 * wording where strerrordesc_np knows no description and returns null.
 */
#include "core/os_error.h"

#include <cerrno>
#include <cstring>

namespace vallix {

std::string os_error_text(int error_number) {
  const char* description = strerrordesc_np(error_number);
  std::string text = description ? description : "Unknown error " + std::to_string(error_number);
  text += " (os error ";
  text += std::to_string(error_number);
  text += ")";
  return text;
}

std::string last_os_error_text() { return os_error_text(errno); }

}  // namespace vallix

#include "core/canonical_path.h"

#include <stdlib.h>

#include <memory>

#include "core/os_error.h"
#include "core/path_text.h"

namespace vallix {

Expected<std::string> canonical_path(std::string_view path) {
  if (!is_system_path(path)) return fail(kNulInPath);
  const std::string c_path(path);
  // realpath with a null buffer allocates one of the right size: no PATH_MAX cap.
  std::unique_ptr<char, decltype(&free)> resolved(realpath(c_path.c_str(), nullptr), &free);
  if (!resolved) return fail(last_os_error_text());
  return std::string(resolved.get());
}

}  // namespace vallix

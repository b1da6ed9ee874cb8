/*
 * Finds a project file among the program's arguments and holds its path until it is asked for.
 * app_setup filters the arguments and stores the first match; take_pending_project_path empties
 * the same shared slot, so a second call returns none unless something was stored in between.
 */
#include "project/pending_project.h"

#include <sys/stat.h>

#include "core/path_text.h"
#include "core/paths.h"

namespace vallix {
namespace {

bool equals_ascii_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only A to Z are folded, so the result does not depend on the locale.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool is_regular_file(const std::string& path) {
  struct stat st;
  return is_system_path(path) && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool has_project_extension(std::string_view path) {
  const auto extension = path_extension(path);
  return extension && equals_ascii_ignoring_case(*extension, "vallix");
}

void app_setup(AppHandle& app, const std::vector<std::string>& args) {
  for (size_t i = 1; i < args.size(); ++i) {
    // An argument that is not text cannot be handed to the page; pass it over.
    if (!is_valid_utf8(args[i])) continue;
    if (!has_project_extension(args[i]) || !is_regular_file(args[i])) continue;
    app.pending_open.lock()->pending = args[i];
    return;
  }
}

std::optional<std::string> take_pending_project_path(SharedPendingOpen& pending) {
  auto locked = pending.lock();
  std::optional<std::string> path = std::move(locked->pending);
  // Moving from an optional leaves it holding a moved-from string, so the reset is what makes it
  // empty.
  locked->pending.reset();
  return path;
}

}  // namespace vallix

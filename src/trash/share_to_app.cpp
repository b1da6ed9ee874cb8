/*
 * Checks the program first, then the paths in order, and hands them to the process starter only
 * once no check has failed, so one bad path at the end still means nothing is started. A failed
 * check's error becomes the reply unchanged.
 */
#include "trash/share_to_app.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/os_error.h"
#include "core/path_text.h"
#include "trash/move_file.h"

namespace vallix {
namespace {

Expected<void> check_program(const std::string& app_path) {
  if (!is_system_path(app_path)) return fail(kNulInPath);
  if (app_path.find('/') == std::string::npos) return {};  // looked up along PATH when started
  // A slash was found above, so the string is not empty and has a first character to read.
  if (app_path[0] != '/') return fail(app_path + ": the program path is not absolute");
  struct stat st {};
  if (::stat(app_path.c_str(), &st) != 0) return fail(last_os_error_text());
  // Folders often carry the execute bit too, so access alone would let them through.
  if (!S_ISREG(st.st_mode) || ::access(app_path.c_str(), X_OK) != 0) return fail(os_error_text(EACCES));
  return {};
}

Expected<void> check_argument(const std::string& path) {
  if (!is_system_path(path)) return fail(kNulInPath);
  if (path.empty() || path[0] != '/') return fail(path + ": not an absolute path");
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail(path + ": " + last_os_error_text());
  return {};
}

}  // namespace

Expected<void> share_to_app(ProcessStarter& processes, const std::string& app_path,
                            const std::vector<std::string>& paths) {
  if (paths.empty()) return {};
  if (auto program = check_program(app_path); !program) return program;
  for (const std::string& path : paths)
    if (auto argument = check_argument(path); !argument) return argument;
  return processes.start(app_path, paths);
}

}  // namespace vallix

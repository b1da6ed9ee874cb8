/*
 * Hands the application handle and the arguments, unchanged, to app_setup.
 */
#include "commands/startup.h"

#include "project/pending_project.h"

namespace vallix {

void setup_from_command_line(AppHandle& app, const std::vector<std::string>& args) { app_setup(app, args); }

}  // namespace vallix

// Commands of project files.
#include "commands/command_group.h"
#include "commands/responders.h"
#include "project/pending_project.h"

namespace vallix {
namespace {

Reply export_estimate(AppHandle& app, const ArgReader& args) {
  args.export_mode("mode");
  return reply_not_available("export_estimate");
}

Reply export_project(AppHandle& app, const ArgReader& args) {
  args.text("dest");
  args.export_mode("mode");
  args.u32("threshold");
  args.text("name");
  bool given = false;
  SecretText password = args.optional_secret("password", &given);
  return reply_not_available("export_project");
}

Reply import_project(AppHandle& app, const ArgReader& args) {
  args.text("path");
  bool given = false;
  SecretText password = args.optional_secret("password", &given);
  args.optional_text("searchRoot");
  args.optional_text("restoreRoot");
  return reply_not_available("import_project");
}

Reply peek_project(AppHandle&, const ArgReader& args) {
  args.text("path");
  return reply_not_available("peek_project");
}

Reply take_pending_project(AppHandle& app, const ArgReader&) {
  return respond_optional_text(take_pending_project_path(app.pending_open));
}

constexpr CommandSpec kCommands[] = {
    {"export_estimate", Runs::main, export_estimate},
    {"export_project", Runs::task, export_project},
    {"import_project", Runs::task, import_project},
    {"peek_project", Runs::main, peek_project},
    {"take_pending_project", Runs::main, take_pending_project},
};

}  // namespace

std::span<const CommandSpec> project_commands() { return kCommands; }

}  // namespace vallix

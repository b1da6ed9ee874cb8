// Commands of the trash and of saving and sending copies.
#include "commands/command_group.h"
#include "commands/responders.h"

namespace vallix {
namespace {

Reply trash_photos(AppHandle& app, const ArgReader& args) {
  args.text_list("paths");
  return reply_not_available("trash_photos");
}

Reply list_trash(AppHandle&, const ArgReader&) { return reply_not_available("list_trash"); }

Reply undo_trash(AppHandle& app, const ArgReader& args) {
  args.text("batchId");
  return reply_not_available("undo_trash");
}

Reply empty_trash(AppHandle& app, const ArgReader&) { return reply_not_available("empty_trash"); }

Reply save_without_metadata(AppHandle&, const ArgReader& args) {
  args.text("path");
  args.text("file");
  args.text("label");
  args.optional_text("dest");
  return reply_not_available("save_without_metadata");
}

Reply reveal_file(AppHandle&, const ArgReader& args) {
  args.text("path");
  return reply_not_available("reveal_file");
}

Reply share_to_app(AppHandle&, const ArgReader& args) {
  args.text("appPath");
  args.text_list("paths");
  return reply_not_available("share_to_app");
}

constexpr CommandSpec kCommands[] = {
    {"trash_photos", Runs::main, trash_photos},
    {"list_trash", Runs::main, list_trash},
    {"undo_trash", Runs::main, undo_trash},
    {"empty_trash", Runs::main, empty_trash},
    {"save_without_metadata", Runs::task, save_without_metadata},
    {"reveal_file", Runs::main, reveal_file},
    {"share_to_app", Runs::main, share_to_app},
};

}  // namespace

std::span<const CommandSpec> trash_commands() { return kCommands; }

}  // namespace vallix

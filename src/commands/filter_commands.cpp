// Commands of filters, LUTs and crop.
#include "commands/command_group.h"
#include "commands/responders.h"

namespace vallix {
namespace {

Reply filter_preview(AppHandle&, const ArgReader& args) {
  args.text("file");
  args.text("filter");
  args.u32("max");
  return reply_not_available("filter_preview");
}

Reply save_filtered(AppHandle&, const ArgReader& args) {
  args.text("path");
  args.text("file");
  args.optional_text("filter");
  args.optional_frame("frame");
  args.text("label");
  args.optional_text("dest");
  return reply_not_available("save_filtered");
}

Reply crop_subject(AppHandle&, const ArgReader& args) {
  args.text("file");
  return reply_not_available("crop_subject");
}

Reply list_luts(AppHandle&, const ArgReader&) { return reply_not_available("list_luts"); }

Reply import_lut(AppHandle&, const ArgReader& args) {
  args.text("path");
  return reply_not_available("import_lut");
}

Reply remove_lut(AppHandle&, const ArgReader& args) {
  args.text("id");
  return reply_not_available("remove_lut");
}

Reply save_lut_reference(AppHandle&, const ArgReader& args) {
  args.text("dest");
  return reply_not_available("save_lut_reference");
}

constexpr CommandSpec kCommands[] = {
    {"filter_preview", Runs::task, filter_preview},
    {"save_filtered", Runs::task, save_filtered},
    {"crop_subject", Runs::task, crop_subject},
    {"list_luts", Runs::main, list_luts},
    {"import_lut", Runs::task, import_lut},
    {"remove_lut", Runs::main, remove_lut},
    {"save_lut_reference", Runs::main, save_lut_reference},
};

}  // namespace

std::span<const CommandSpec> filter_commands() { return kCommands; }

}  // namespace vallix

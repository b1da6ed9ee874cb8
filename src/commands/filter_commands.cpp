// Commands of filters, LUTs and crop.
#include "commands/command_group.h"
#include "commands/responders.h"
#include "filters/lut_import.h"
#include "filters/lut_library.h"
#include "filters/reference_picture.h"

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

Reply list_luts(AppHandle&, const ArgReader&) {
  const auto folder = luts_dir();
  if (!folder) return reply_error(folder.error());
  return reply_json(lut_list_json(lut::list(*folder)));
}

Reply import_lut(AppHandle&, const ArgReader& args) {
  const std::string path = args.text("path");
  const auto folder = luts_dir();
  if (!folder) return reply_error(folder.error());
  const auto entry = lut::import(path, *folder);
  if (!entry) return reply_error(entry.error());
  return reply_json(lut_entry_json(*entry));
}

Reply remove_lut(AppHandle&, const ArgReader& args) {
  const std::string id = args.text("id");
  const auto folder = luts_dir();
  if (!folder) return reply_error(folder.error());
  const auto removed = lut::remove(*folder, id);
  if (!removed) return reply_error(removed.error());
  return reply_null();
}

Reply save_lut_reference(AppHandle&, const ArgReader& args) {
  const std::string dest = args.text("dest");
  const auto saved = lut::save_lut_reference(dest);
  if (!saved) return reply_error(saved.error());
  return reply_null();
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

// Commands of filters, LUTs and crop.
#include "commands/command_group.h"
#include "commands/missing_records.h"
#include "commands/responders.h"
#include "filters/filtered_preview.h"
#include "filters/lut_import.h"
#include "filters/lut_library.h"
#include "filters/reference_picture.h"
#include "filters/save_filtered.h"
#include "filters/subject_crop.h"
#include "trash/save_copy_next_to.h"

namespace vallix {
namespace {

// All arguments are read before the photo is checked, so a malformed `max` is reported even when
// the photo is missing too.
Reply filter_preview(AppHandle& app, const ArgReader& args) {
  const std::string file = args.text("file");
  const std::string filter = args.text("filter");
  const uint32_t max = args.u32("max");
  // This check must stay ahead of the worker, so that no file at a missing photo's path is opened
  // for a preview.
  if (auto allowed = refuse_missing(app, {file}); !allowed) return reply_error(allowed.error());
  const auto preview = filter_preview_worker(app, file, filter, max);
  if (!preview) return reply_error(preview.error());
  return reply_text(*preview);
}

// The getters run in the order of the reported errors: when both `path` and `label` are absent,
// the reply names `path`. An absent or null `filter`, `frame` or `dest` stays unset in the
// request, and the worker receives it that way.
Reply save_filtered(AppHandle& app, const ArgReader& args) {
  SaveRequest request;
  request.path = args.text("path");
  request.file = args.text("file");
  request.filter = args.optional_text("filter");
  request.frame = args.optional_frame("frame");
  request.label = args.text("label");
  request.dest = args.optional_text("dest");
  // `path` and `file` are separate arguments and may name different photos, so both are checked;
  // one missing photo is enough to refuse the save.
  if (auto allowed = refuse_missing(app, {request.path, request.file}); !allowed) return reply_error(allowed.error());
  const auto saved = save_filtered_worker(app, request, save_copy_next_to);
  if (!saved) return reply_error(saved.error());
  return reply_text(*saved);
}

// The resource directory is passed along with the photo, and a failed search is replied as an
// error rather than as an empty box.
Reply crop_subject(AppHandle& app, const ArgReader& args) {
  const std::string file = args.text("file");
  if (auto allowed = refuse_missing(app, {file}); !allowed) return reply_error(allowed.error());
  const auto box = crop::find_subject(file, app.resource_dir());
  if (!box) return reply_error(box.error());
  return reply_json(subject_box_json(*box));
}

// A LUT folder that cannot be determined is an error reply, which keeps it distinct from an empty
// list.
Reply list_luts(AppHandle&, const ArgReader&) {
  const auto folder = luts_dir();
  if (!folder) return reply_error(folder.error());
  return reply_json(lut_list_json(lut::list(*folder)));
}

// The path argument is read before the folder is looked up, so an argument error takes precedence
// over a folder error. The reply describes the one imported entry, not the whole list.
Reply import_lut(AppHandle&, const ArgReader& args) {
  const std::string path = args.text("path");
  const auto folder = luts_dir();
  if (!folder) return reply_error(folder.error());
  const auto entry = lut::import(path, *folder);
  if (!entry) return reply_error(entry.error());
  return reply_json(lut_entry_json(*entry));
}

// Success carries no data, so the reply is null; a page that shows the list has to ask for it
// again.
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

// The Runs::main entries hold the main thread until they finish, so a handler that becomes slow
// should move to Runs::task. Its code then runs on a worker thread and must lock whatever state it
// shares.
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

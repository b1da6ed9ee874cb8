// Commands of scanning and photo records.
#include "commands/command_group.h"
#include "commands/responders.h"
#include "scan/cache_usage.h"
#include "scan/day_summary.h"
#include "scan/offline_set.h"
#include "scan/pictures_folder.h"

namespace vallix {
namespace {

Reply scan_folder(AppHandle&, const ArgReader& args) {
  args.text_list("paths");
  return reply_not_available("scan_folder");
}

Reply cancel_scan(AppHandle& app, const ArgReader&) {
  app.cancel.set();
  return reply_null();
}

Reply offline_set(AppHandle& app, const ArgReader&) { return reply_json(offline_summary_json(offline_summary(app))); }

Reply download_offline(AppHandle& app, const ArgReader&) {
  return respond_count(vallix::download_offline(app, [&app] { return app.cancel.is_set(); }));
}

Reply add_to_scan(AppHandle&, const ArgReader& args) {
  args.text("path");
  return reply_not_available("add_to_scan");
}

Reply days(AppHandle& app, const ArgReader&) {
  std::vector<DayRecord> list = scan_days(*app.scan_state.lock());
  return reply_json(day_list_json(list));
}

Reply photos_days(AppHandle&, const ArgReader& args) {
  args.text("libraryPath");
  args.text_list("onlyDates");
  return reply_not_available("photos_days");
}

Reply photos_day_detail(AppHandle&, const ArgReader& args) {
  args.text("libraryPath");
  args.text("date");
  return reply_not_available("photos_day_detail");
}

Reply include_photos_in_scan(AppHandle& app, const ArgReader& args) {
  args.text("libraryPath");
  args.text_list("onlyDates");
  // There is no system photo library on this platform to take photos from.
  return respond_count(uint64_t{0});
}

Reply default_photos_library_path(AppHandle&, const ArgReader&) {
  return respond_optional_text(default_pictures_folder());
}

Reply detail_preview(AppHandle&, const ArgReader& args) {
  args.text("path");
  args.optional_boolean("developed");
  return reply_not_available("detail_preview");
}

Reply cache_usage(AppHandle&, const ArgReader&) { return reply_json(cache_usage_json(measure_cache())); }

Reply clear_cache(AppHandle&, const ArgReader&) {
  Expected<CacheUsage> before = vallix::clear_cache();
  if (!before) return reply_error(before.error());
  return reply_json(cache_usage_json(*before));
}

constexpr CommandSpec kCommands[] = {
    {"scan_folder", Runs::task, scan_folder},
    {"cancel_scan", Runs::main, cancel_scan},
    {"offline_set", Runs::main, offline_set},
    {"download_offline", Runs::task_only, download_offline},
    {"add_to_scan", Runs::task, add_to_scan},
    {"days", Runs::main, days},
    {"photos_days", Runs::main, photos_days},
    {"photos_day_detail", Runs::main, photos_day_detail},
    {"include_photos_in_scan", Runs::main, include_photos_in_scan},
    {"default_photos_library_path", Runs::main, default_photos_library_path},
    {"detail_preview", Runs::task, detail_preview},
    {"cache_usage", Runs::main, cache_usage},
    {"clear_cache", Runs::main, clear_cache},
};

}  // namespace

std::span<const CommandSpec> scan_commands() { return kCommands; }

}  // namespace vallix

// Commands of scanning and photo records.
#include "commands/command_group.h"
#include "commands/responders.h"
#include "core/photo_json.h"
#include "grouping/similarity_session.h"
#include "scan/add_to_scan.h"
#include "scan/cache_usage.h"
#include "scan/day_summary.h"
#include "scan/detail_preview.h"
#include "scan/offline_set.h"
#include "scan/pictures_days.h"
#include "scan/pictures_folder.h"
#include "scan/scan_worker.h"

namespace vallix {
namespace {

Reply scan_folder(AppHandle& app, const ArgReader& args) {
  const std::vector<std::string> roots = args.text_list("paths");
  // The ticket clears the cancel request for this scan only: a scan that was
  // cancelled before stays cancelled.
  const uint64_t ticket = app.cancel.begin_scan();
  // The regroup that follows a scan needs the similarity model's sessions.
  // Making them takes a good part of a second, more than the whole regroup
  // when its results are kept on disk; made beside the scan, they are ready
  // when it asks.
  prepare_similarity_model(app);
  return respond_count(scan_worker(app, roots, ticket));
}

Reply cancel_scan(AppHandle& app, const ArgReader&) {
  app.cancel.set();
  return reply_null();
}

Reply offline_set(AppHandle& app, const ArgReader&) { return reply_json(offline_summary_json(offline_summary(app))); }

Reply download_offline(AppHandle& app, const ArgReader&) {
  return respond_count(vallix::download_offline(app, [&app] { return app.cancel.is_set(); }));
}

Reply add_to_scan(AppHandle& app, const ArgReader& args) {
  const std::string path = args.text("path");
  const std::optional<Photo> photo = add_to_scan_worker(app, path);
  if (!photo) return reply_null();
  std::string json;
  serialize_photo(*photo, json);
  return reply_json(std::move(json));
}

Reply days(AppHandle& app, const ArgReader&) {
  std::vector<DayRecord> list = scan_days(*app.scan_state.lock());
  return reply_json(day_list_json(list));
}

// The scanned folders, which the pictures folder's day views leave out.
std::vector<std::string> scanned_roots(AppHandle& app) { return app.scan_state.lock()->roots; }

Reply photos_days(AppHandle& app, const ArgReader& args) {
  const std::string folder = args.text("libraryPath");
  const std::vector<std::string> only_dates = args.text_list("onlyDates");
  auto days = vallix::photos_days(folder, only_dates, scanned_roots(app));
  if (!days) return reply_error(days.error());
  return reply_json(day_list_json(*days));
}

Reply photos_day_detail(AppHandle& app, const ArgReader& args) {
  const std::string folder = args.text("libraryPath");
  const std::string date = args.text("date");
  auto photos = vallix::photos_day_detail(folder, date, scanned_roots(app));
  if (!photos) return reply_error(photos.error());
  std::string json;
  write_photo_list(*photos, json);
  return reply_json(std::move(json));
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
  const std::string path = args.text("path");
  args.optional_boolean("developed");  // accepted; every rendition is the developed one
  auto file = detail_preview_worker(path);
  if (!file) return reply_error(file.error());
  return reply_text(*file);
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

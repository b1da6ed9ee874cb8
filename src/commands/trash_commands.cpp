// Commands of the trash and of saving and sending copies.
#include <memory>

#include "commands/command_group.h"
#include "commands/missing_records.h"
#include "commands/responders.h"
#include "trash/empty_trash.h"
#include "trash/reveal_file.h"
#include "trash/save_without_metadata.h"
#include "trash/share_to_app.h"
#include "trash/trash_folder.h"
#include "trash/trash_listing.h"
#include "trash/trash_photos.h"
#include "trash/undo_trash.h"

namespace vallix {
namespace {

Reply trash_photos(AppHandle& app, const ArgReader& args) {
  const std::vector<std::string> paths = args.text_list("paths");
  // The vallix:: prefix picks the trash function over this handler of the same name. It gets the
  // shared scan state itself, not a held lock.
  auto batch = vallix::trash_photos(app.scan_state, paths);
  if (!batch) return reply_error(batch.error());
  return reply_json(trashed_batch_json(*batch));
}

Reply list_trash(AppHandle&, const ArgReader&) {
  auto trash = trash_dir();
  // Without a trash folder the page gets the error, not an empty list.
  if (!trash) return reply_error(trash.error());
  return reply_json(trash_batches_json(list_trash_batches(*trash)));
}

Reply undo_trash(AppHandle& app, const ArgReader& args) {
  const std::string batch_id = args.text("batchId");
  return respond_count(vallix::undo_trash(app.scan_state, batch_id));
}

Reply empty_trash(AppHandle& app, const ArgReader&) { return respond_count(vallix::empty_trash(app.scan_state)); }

Reply save_without_metadata(AppHandle& app, const ArgReader& args) {
  const std::string path = args.text("path");
  const std::string file = args.text("file");
  const std::string label = args.text("label");
  const std::optional<std::string> dest = args.optional_text("dest");
  // Both paths are checked before anything is written; `dest` is not part of this check and may be
  // absent.
  if (auto allowed = refuse_missing(app, {path, file}); !allowed) return reply_error(allowed.error());
  auto written = vallix::save_without_metadata(path, file, label, dest);
  if (!written) return reply_error(written.error());
  return reply_text(*written);
}

// Answers through the channel instead of a return value, because the desktop's answer can arrive
// after this function has returned.
void reveal_file(AppHandle& app, const ArgReader& args, ReplyChannel& reply) {
  const std::string path = args.text("path");
  if (auto allowed = refuse_missing(app, {path}); !allowed) {
    // This refusal must be sent before the channel is moved from below.
    reply.send(reply_error(allowed.error()));
    return;
  }
  // Shared, since the desktop's answer is carried by a copyable callback.
  auto channel = std::make_shared<ReplyChannel>(std::move(reply));
  // The callback captures the shared pointer by value, which keeps the channel alive until the
  // answer comes; capturing `reply` by reference could leave it dangling.
  vallix::reveal_file(app.opener(), path, [channel](Expected<void> shown) {
    channel->send(shown ? reply_null() : reply_error(shown.error()));
  });
}

Reply share_to_app(AppHandle& app, const ArgReader& args) {
  const std::string app_path = args.text("appPath");
  const std::vector<std::string> paths = args.text_list("paths");
  // The check covers the files to send, not `app_path`.
  if (auto allowed = refuse_missing(app, paths); !allowed) return reply_error(allowed.error());
  auto started = vallix::share_to_app(app.processes(), app_path, paths);
  if (!started) return reply_error(started.error());
  // Null says that the call succeeded; it carries nothing about what the other program does with
  // the files.
  return reply_null();
}

// A handler that returns its Reply stands in the third place; reveal_file, which takes the
// channel, has null there and stands in the fourth.
constexpr CommandSpec kCommands[] = {
    {"trash_photos", Runs::main, trash_photos},
    {"list_trash", Runs::main, list_trash},
    {"undo_trash", Runs::main, undo_trash},
    {"empty_trash", Runs::main, empty_trash},
    {"save_without_metadata", Runs::task, save_without_metadata},
    {"reveal_file", Runs::main, nullptr, reveal_file},
    {"share_to_app", Runs::main, share_to_app},
};

}  // namespace

// The span views a constant array of static lifetime, so it stays valid for the whole run.
std::span<const CommandSpec> trash_commands() { return kCommands; }

}  // namespace vallix

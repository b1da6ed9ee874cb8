// Commands of project files.
#include "commands/command_group.h"
#include "commands/responders.h"
#include "core/json/json_writer.h"
#include "core/paths.h"
#include "core/preview_files.h"
#include "core/user_dirs.h"
#include "project/export_estimate.h"
#include "project/peek_project.h"
#include "project/pending_project.h"
#include "project/project_export.h"
#include "project/project_import.h"

namespace vallix {
namespace {

Reply export_estimate(AppHandle& app, const ArgReader& args) {
  const ExportMode mode = args.export_mode("mode");
  portable::ExportEstimate estimate;
  {
    // The estimate reads the records and roots in place, so the lock covers the whole calculation.
    // It is released before the JSON is written, which needs only the finished numbers.
    auto state = app.scan_state.lock();
    estimate = portable::estimate_export(state->records, state->roots, mode);
  }
  std::string json;
  JsonWriter w(json);
  w.begin_object().key("photos").u64(estimate.photos).key("bytes").u64(estimate.bytes);
  portable::serialize_skipped(w, estimate.skipped);
  w.end_object();
  return reply_json(std::move(json));
}

Reply export_project(AppHandle& app, const ArgReader& args) {
  const std::string dest = args.text("dest");
  const ExportMode mode = args.export_mode("mode");
  const uint32_t threshold = args.u32("threshold");
  const std::string name = args.text("name");
  bool given = false;
  // Wiped when it goes away, on every road out of this command.
  const SecretText password = args.optional_secret("password", &given);
  portable::ExportSnapshot snapshot;
  {
    // Copies the records and roots under the lock, so the long write works on a fixed snapshot
    // without blocking other users of the scan state. Changes made during the export do not reach
    // the file.
    auto state = app.scan_state.lock();
    snapshot.records = state->records;
    snapshot.roots = state->roots;
  }
  // Both refusals come before `write_project`, so nothing is written to `dest` for them. With
  // neither records nor roots, the first text is the reply.
  if (snapshot.records.empty()) return reply_error("there is nothing to export yet");
  if (snapshot.roots.empty()) return reply_error("this project has no scanned folder to be relative to");
  // A null pointer means that no password was sent. An empty password that was sent still goes
  // through as a pointer to empty text.
  auto result = portable::write_project(snapshot, dest, mode, threshold, name, given ? &password : nullptr);
  if (!result) return reply_error(result.error());
  std::string json;
  JsonWriter w(json);
  w.begin_object().key("path").string(result->path).key("bytes").u64(result->bytes);
  w.key("photos").u64(result->photos).key("encrypted").boolean(result->encrypted);
  portable::serialize_skipped(w, result->skipped);
  w.end_object();
  return reply_json(std::move(json));
}

Reply import_project(AppHandle& app, const ArgReader& args) {
  const std::string path = args.text("path");
  bool given = false;
  const SecretText password = args.optional_secret("password", &given);
  portable::RestoreFolders folders;
  folders.search = args.optional_text("searchRoot");
  folders.restore_root = args.optional_text("restoreRoot");
  folders.previews = previews_dir();
  // A missing data directory does not fail the import: `restore_base` keeps its default and the
  // project is opened all the same.
  if (auto data = app_data_dir()) folders.restore_base = path_join(*data, "imported");
  auto outcome = portable::open_project(path, given ? &password : nullptr, folders);
  // Returning here, before the scan state is touched, leaves the current project in place when the
  // file cannot be opened.
  if (!outcome) return reply_error(outcome.error());
  {
    // One lock covers all three changes, so no other holder of it sees the new records beside the
    // old roots or the old trashed entries. The project is opened before the lock is taken, so
    // that work does not hold up others.
    auto state = app.scan_state.lock();
    state->records = std::move(outcome->records);
    state->roots = std::move(outcome->roots);
    state->trashed.clear();
  }
  // The records and roots have been moved out of `outcome` by now; the reply may use only its
  // name, counts and flag.
  std::string json;
  JsonWriter w(json);
  w.begin_object().key("name").string(outcome->name).key("photos").u64(outcome->photos);
  w.key("resolved").u64(outcome->resolved).key("relocated").u64(outcome->relocated);
  w.key("missing").u64(outcome->missing).key("restored").u64(outcome->restored);
  w.key("kept_existing").u64(outcome->kept_existing).key("encrypted").boolean(outcome->encrypted);
  w.end_object();
  return reply_json(std::move(json));
}

// Takes no password argument and leaves the scan state alone, so the page can call it before
// deciding how to import.
Reply peek_project(AppHandle&, const ArgReader& args) {
  const std::string path = args.text("path");
  auto peek = portable::peek_project(path);
  if (!peek) return reply_error(peek.error());
  std::string json;
  JsonWriter w(json);
  w.begin_object().key("encrypted").boolean(peek->encrypted).key("has_thumbnails").boolean(peek->has_thumbnails);
  w.key("has_originals").boolean(peek->has_originals).key("photos").u64(peek->photos);
  w.key("bytes").u64(peek->bytes).end_object();
  return reply_json(std::move(json));
}

Reply take_pending_project(AppHandle& app, const ArgReader&) {
  return respond_optional_text(take_pending_project_path(app.pending_open));
}

// The kind of run also decides the reply to an unexpected exception: a Runs::task entry answers
// with the task failure text, a Runs::main entry with the exception's own message.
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

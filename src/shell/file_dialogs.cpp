/*
 * Turns one dialog request into exactly one JSON reply. `show` either answers at once from the
 * automation queue, after logging the request, or builds a GTK chooser and returns while it is
 * still open. In that second case the reply channel moves into a heap record that travels with the
 * "response" signal, and `on_response` sends the answer and frees both record and dialog.
 */
#include "shell/file_dialogs.h"

#include "core/json/json_writer.h"
#include "core/path_text.h"

namespace vallix {
namespace {

// Writes every field even when it holds its default, so each log entry has the same shape. A
// request with both `save` and `directory` set is logged as kind "save", matching the order in
// which `show` picks its action.
std::string options_json(const FileDialogOptions& options) {
  std::string out;
  JsonWriter w(out);
  w.begin_object();
  w.key("kind").string(options.save ? "save" : "open");
  w.key("directory").boolean(options.directory);
  w.key("multiple").boolean(options.multiple);
  w.key("title").string(options.title);
  w.key("defaultPath").string(options.default_path);
  w.key("filters").begin_array();
  for (const DialogFilter& filter : options.filters) {
    w.begin_object().key("name").string(filter.name).key("extensions").begin_array();
    for (const std::string& extension : filter.extensions) w.string(extension);
    w.end_array().end_object();
  }
  w.end_array().end_object();
  return out;
}

// Keeps what the answer needs after `show` has returned. `on_response` owns it and deletes it,
// along with the reference to `dialog`.
struct OpenDialog {
  GtkFileChooserNative* dialog;
  bool multiple;
  ReplyChannel reply;
};

void on_response(GtkNativeDialog* native, gint response, gpointer data) {
  auto* run = static_cast<OpenDialog*>(data);
  std::vector<std::string> paths;
  // Any response other than accept leaves `paths` empty, so cancelling and closing the window both
  // answer null.
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(native));
    for (GSList* item = names; item; item = item->next) {
      paths.push_back(lossy_path_text(static_cast<const char*>(item->data)));
    }
    // The list and each name in it belong to the caller, so both are freed once the texts are
    // copied.
    g_slist_free_full(names, g_free);
  }
  if (paths.empty()) {
    run->reply.success_json("null");
  } else if (run->multiple) {
    // A dialog that allows several choices answers with a list even for one file, so the page can
    // rely on the shape.
    std::string list;
    JsonWriter w(list);
    w.begin_array();
    for (const std::string& path : paths) w.string(path);
    w.end_array();
    run->reply.success_json(std::move(list));
  } else {
    run->reply.success_json(json_string(paths.front()));
  }
  // Comes after the reply, because the channel lives inside `run`.
  g_object_unref(run->dialog);
  delete run;
}

}  // namespace

// Each letter becomes a two-case set and other characters stay as they are: "mp4" gives
// "*.[mM][pP]4". A lone "*" is passed through, since "*.*" would miss names without a dot.
std::string extension_pattern(const std::string& extension) {
  if (extension == "*") return "*";
  std::string pattern = "*.";
  for (char c : extension) {
    if (g_ascii_isalpha(c)) {
      pattern += '[';
      pattern += g_ascii_tolower(c);
      pattern += g_ascii_toupper(c);
      pattern += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') {
      // Glob characters inside an extension are taken literally.
      pattern += '[';
      pattern += c;
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

std::string FileDialogs::take_request_log() {
  std::string out = "[";
  for (size_t i = 0; i < requests_.size(); ++i) {
    if (i) out += ',';
    // Entries are already JSON objects, so they are joined without quoting; an empty log gives
    // "[]".
    out += requests_[i];
  }
  out += ']';
  requests_.clear();
  return out;
}

void FileDialogs::show(GtkWindow* parent, FileDialogOptions options, ReplyChannel reply) {
  if (automation_) {
    requests_.push_back(options_json(options));
    std::string answer = "null";
    if (!answers_.empty()) {
      answer = std::move(answers_.front());
      answers_.pop_front();
    }
    reply.success_json(std::move(answer));
    return;
  }

  // `save` wins over `directory`.
  GtkFileChooserAction action = options.save        ? GTK_FILE_CHOOSER_ACTION_SAVE
                                : options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                                    : GTK_FILE_CHOOSER_ACTION_OPEN;
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(options.title.empty() ? nullptr : options.title.c_str(),
                                                             parent, action, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  if (options.save) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    // Also guards the `back()` call below, which needs a non-empty string.
    if (!options.default_path.empty()) {
      gchar* folder = g_path_get_dirname(options.default_path.c_str());
      gchar* name = g_path_get_basename(options.default_path.c_str());
      if (g_path_is_absolute(options.default_path.c_str())) gtk_file_chooser_set_current_folder(chooser, folder);
      // "/home/a/pic.jpg" proposes folder "/home/a" and name "pic.jpg". "/home/a/" proposes the
      // folder alone, as its base name "a" is no file name. A bare "pic.jpg" sets only the name.
      if (options.default_path.back() != '/') gtk_file_chooser_set_current_name(chooser, name);
      g_free(folder);
      g_free(name);
    }
  } else {
    gtk_file_chooser_set_select_multiple(chooser, options.multiple);
  }
  for (const DialogFilter& filter : options.filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const std::string& extension : filter.extensions) {
      gtk_file_filter_add_pattern(gtk_filter, extension_pattern(extension).c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtk_filter);  // takes the floating reference
  }
  // A save dialog yields one path, so `multiple` is dropped for it and the answer stays a single
  // string.
  auto* run = new OpenDialog{dialog, options.multiple && !options.save, std::move(reply)};
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), run);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace vallix

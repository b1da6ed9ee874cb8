// The native file dialogs the page opens: choose folders or files (with
// extension filters) and choose a save path. Each answers its call once,
// when the user closes it: a path, a list of paths, or null when cancelled.
//
// Under --automation no dialog is shown. Each request takes the next answer
// that the test queued (null when none is queued) and is written to a log
// the test can read back, so end-to-end tests drive flows that open dialogs
// without a person at the screen. Without --automation neither queue nor
// log can be reached.
#pragma once

#include <gtk/gtk.h>

#include <deque>
#include <string>
#include <vector>

#include "commands/reply.h"

namespace vallix {

struct DialogFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot, e.g. "jpg"; "*" for any
};

struct FileDialogOptions {
  bool save = false;       // a save-path dialog; otherwise an open dialog
  bool directory = false;  // open: choose folders
  bool multiple = false;   // open: allow several choices (the answer is then a list)
  std::string title;
  std::string default_path;  // save: the folder and/or name proposed
  std::vector<DialogFilter> filters;
};

class FileDialogs {
 public:
  explicit FileDialogs(bool automation) : automation_(automation) {}

  // Shows the dialog over `parent` and replies when it closes.
  void show(GtkWindow* parent, FileDialogOptions options, ReplyChannel reply);

  // Automation only: the JSON answer for the next dialog.
  void queue_answer(std::string answer_json) { answers_.push_back(std::move(answer_json)); }
  // Automation only: a JSON array of the dialogs requested since the last call
  // ({kind, directory, multiple, title, defaultPath, filters}); empties the log.
  std::string take_request_log();

 private:
  bool automation_;
  std::deque<std::string> answers_;
  std::vector<std::string> requests_;
};

// A glob that matches `extension` in any ASCII case ("jpg" gives "*.[jJ][pP][gG]").
std::string extension_pattern(const std::string& extension);

}  // namespace vallix

// The desktop's default applications: a web address opens in the browser,
// a file is shown selected in the file manager. The shell hands one of these
// to the core as its `Opener`.
#pragma once

#include <string>

#include "core/desktop.h"

namespace vallix {

class DesktopOpener final : public Opener {
 public:
  // Opens the address with the desktop's default handler for its scheme.
  // Addresses outside the allowed scope (see url_scope.h) are refused here,
  // whoever asks.
  Expected<void> open_url(const std::string& url) override;

  // Shows the file selected in its folder: the file manager's ShowItems
  // first, the portal's OpenDirectory (the folder only) when no file manager
  // answers. `path` should be absolute and resolved. Returns at once: the
  // calls run on the calling thread's main loop, each with a timeout, and
  // `done` runs when the request is accepted or both services refused it
  // (with the portal's error text).
  void show_item(const std::string& path, Done done) override;
};

}  // namespace vallix

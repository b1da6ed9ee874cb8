// Everything the shell needs to open the interface, built once at start-up:
// the application's identity, its one window, the window icon, what the
// page may ask of the shell itself, and the table of embedded interface
// files. The shell keeps it for the life of the process.
#pragma once

#include <string>
#include <vector>

#include "shell/embedded_assets.h"
#include "shell/window_icon.h"

namespace vallix {

struct AppIdentity {
  std::string product_name;
  std::string version;
  std::string identifier;  // also names the per-user data and cache folders
  std::string description;
  std::string authors;
  std::string package_name;
};

struct WindowConfig {
  std::string label;
  std::string title;
  std::string page;  // request path of the window's page in the embedded table
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
};

// What the page in window `window_label` may ask of the shell itself, beyond
// the application's own commands (which the dispatcher alone judges). Where
// the opener may send an address is enforced by the opener (url_scope.h).
struct ShellGrant {
  std::string window_label;
  std::vector<std::string> operations;
};

struct AppContext {
  AppIdentity identity;
  WindowConfig window;
  WindowIconPixels window_icon;
  ShellGrant grant;
  EmbeddedAssets assets;
};

// Builds the context around the embedded file table. Reads nothing from
// disk; runs on the start-up thread.
AppContext app_context(EmbeddedAssets assets);

// Names of the shell operations the page reaches through its command channel
// (each sent as "shell:<name>").
namespace shell_ops {
inline constexpr const char* kOpenDialog = "open_dialog";
inline constexpr const char* kSaveDialog = "save_dialog";
inline constexpr const char* kOpenUrl = "open_url";
inline constexpr const char* kWindowSize = "window_size";
inline constexpr const char* kSetZoom = "set_zoom";
}  // namespace shell_ops

}  // namespace vallix

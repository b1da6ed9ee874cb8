// What the page hears about its window: the inner size in physical pixels
// and the scale factor ("window:resized", "window:scale-changed"), which
// drive the page's zoom rule, and files dragged onto the window
// ("window:drag-drop"), whose paths start a scan. Drops are taken from
// WebKit before it sees them, so a dropped file is never opened in the view.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "core/desktop.h"

namespace vallix {

inline constexpr const char* kWindowResizedEvent = "window:resized";
inline constexpr const char* kWindowScaleChangedEvent = "window:scale-changed";
inline constexpr const char* kDragDropEvent = "window:drag-drop";

// {"width":W,"height":H,"scaleFactor":S}: the view's size in physical pixels.
std::string window_size_json(WebKitWebView* view);

// Starts sending the window and drag-and-drop events for `view` in `window`.
void attach_window_events(GtkWindow* window, WebKitWebView* view, EventSink& events);

// The local paths of a text/uri-list drop (file:// addresses only, as lossy
// path text); other addresses are left out.
std::vector<std::string> dropped_paths(const char* const* uris);

}  // namespace vallix

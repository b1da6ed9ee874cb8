// Keeps the window on the application's own page: a navigation of any frame
// to an address outside vallix://localhost is refused, and no new window is
// ever opened. A link the user clicks that leads elsewhere goes to the
// desktop's browser through the opener instead (whose scope decides whether
// it may), so no outside content ever runs with the page's command channel.
#pragma once

#include <webkit2/webkit2.h>

#include "core/desktop.h"

namespace vallix {

void attach_navigation_policy(WebKitWebView* view, Opener& opener);

}  // namespace vallix

// The desktop's light or dark preference reaches the page only as the web
// view's prefers-color-scheme, which WebKitGTK takes from GTK's
// gtk-application-prefer-dark-theme. That setting is kept equal to the
// desktop portal's "color-scheme" (1 = prefer dark), read at start and
// followed while the program runs. Without a portal it stays light.
// Reduced motion needs nothing here: WebKitGTK follows gtk-enable-animations.
#pragma once

namespace vallix {

// Asks the portal without waiting for it; the answer is applied when it comes.
void follow_desktop_color_scheme();

}  // namespace vallix

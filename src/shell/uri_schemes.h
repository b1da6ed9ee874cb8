// The web view's two private schemes: vallix:// serves the embedded
// interface, asset:// serves local files the page shows by path.
#pragma once

#include <webkit2/webkit2.h>

#include "shell/embedded_assets.h"

namespace vallix {

// Registers both schemes on `context`; `assets` must outlive it.
void register_uri_schemes(WebKitWebContext* context, const EmbeddedAssets& assets);

}  // namespace vallix

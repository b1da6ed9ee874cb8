/*
 * Gathers the compiled-in identity, window settings and permitted shell operations with a freshly
 * drawn icon and the caller's file table into one value.
 */
#include "shell/app_context.h"

#include <utility>

#include "core/app_info.h"

namespace vallix {

// `assets` is taken by value and moved into the result, so a caller that passes an rvalue avoids
// copying the table.
AppContext app_context(EmbeddedAssets assets) {
  // Designated initialisers must follow the members' declaration order. The grant names its window
  // by label, so both "main" texts must change together.
  return AppContext{
      .identity = {.product_name = kProductName,
                   .version = kAppVersion,
                   .identifier = kAppIdentifier,
                   .description = "Local-only photo cleanup: duplicates and blurry shots",
                   .authors = "",
                   .package_name = kProductName},
      .window = {.label = "main",
                 .title = "Vallix",
                 .page = "/index.html",
                 .width = 1100,
                 .height = 760,
                 .min_width = 880,
                 .min_height = 600},
      .window_icon = draw_window_icon(),
      .grant = {.window_label = "main",
                .operations = {shell_ops::kOpenDialog, shell_ops::kSaveDialog, shell_ops::kOpenUrl,
                               shell_ops::kWindowSize, shell_ops::kSetZoom}},
      .assets = std::move(assets),
  };
}

}  // namespace vallix

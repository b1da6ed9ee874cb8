// The page's start: the UI scale (its module already read the stored setting
// and the page's width at load), then the language and its table, then the
// root component. Nothing is shown before both have finished; neither can
// stop the page, which renders with whatever was ready, English at worst.

import { change_language, choose_language, on_language_changed } from "./i18n";
import { PREF_LANG, read_pref, write_pref } from "./lib/preferences";
import { type UiScaleShell, start_ui_scale } from "./lib/ui_scale";
import { on_scale_changed, on_window_resized, set_zoom, window_metrics } from "./transport";

const ui_scale_shell: UiScaleShell = {
  window_metrics: window_metrics,
  on_resized: on_window_resized,
  on_scale_changed: on_scale_changed,
  set_zoom: set_zoom,
};

// The embedded faces of the languages whose stack has one of its own.
const LANGUAGE_FACES: Record<string, string> = { ja: "Noto Sans JP", zh: "Noto Sans SC" };

/**
 * Starts loading both weights of a language's own face as soon as the page
 * switches to it. Left to layout alone, a load the web view starts and then
 * drops (the language switched away before it finished) can leave the face
 * failed for the rest of the page, and the text in system fonts; a load asked
 * for here always runs to its end.
 */
function load_language_faces(code: string): void {
  const family = LANGUAGE_FACES[code];
  if (!family || !document.fonts) return;
  for (const weight of [400, 700]) document.fonts.load(`${weight} 1em "${family}"`).catch(() => {});
}

export async function start_page(mount: () => void): Promise<void> {
  const root = document.documentElement;
  // The fonts for Japanese and Chinese hang on the document language.
  on_language_changed((code) => {
    root.lang = code;
    load_language_faces(code);
    write_pref(PREF_LANG, code);
  });
  const chosen = choose_language(read_pref(PREF_LANG), navigator.language);
  root.lang = chosen;
  load_language_faces(chosen);
  await Promise.allSettled([change_language(chosen), start_ui_scale(ui_scale_shell)]);
  mount();
}

// The colour theme as the page forces it. The style sheet follows the
// desktop's light or dark preference by itself; the page only overrides it
// through the root attribute `data-theme`, and has no code of its own for the
// desktop preference.

import { PREF_THEME, type PreferenceStore, type ThemeChoice, page_storage, write_pref } from "./preferences";

/** The element that carries the attribute; a stand-in in tests. */
export interface ThemeRoot {
  setAttribute(name: string, value: string): void;
  removeAttribute(name: string): void;
}

/**
 * Applies a theme choice and remembers it: "auto" removes `data-theme`, so the
 * style sheet follows the desktop; "light" or "dark" sets it. Called on every
 * change of the choice and once when the root first renders.
 */
export function apply_theme(
  choice: ThemeChoice,
  root: ThemeRoot = document.documentElement,
  store: PreferenceStore | null = page_storage(),
): void {
  if (choice === "auto") root.removeAttribute("data-theme");
  else root.setAttribute("data-theme", choice);
  write_pref(PREF_THEME, choice, store);
}

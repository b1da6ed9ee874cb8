// Components read texts with translate() while rendering; this hook makes a
// component render again whenever the interface language changes, and gives
// the active code for the formatters.

import { useSyncExternalStore } from "react";
import { active_language, on_language_changed } from "./index";

export function useLanguage(): string {
  return useSyncExternalStore(on_language_changed, active_language);
}

// The colour theme as the root component holds it: read from storage at the
// first render, applied (and stored) then and on every change.

import { useEffect, useState } from "react";
import { type ThemeChoice, read_theme_choice } from "../lib/preferences";
import { apply_theme } from "../lib/theme";

export function useThemeChoice(): [ThemeChoice, (choice: ThemeChoice) => void] {
  const [choice, set_choice] = useState<ThemeChoice>(() => read_theme_choice());
  useEffect(() => apply_theme(choice), [choice]);
  return [choice, set_choice];
}

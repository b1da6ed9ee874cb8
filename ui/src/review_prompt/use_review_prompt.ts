// The review prompt as the root holds it: a cleanup is reported with the
// number of photos it moved; when the review rule says so, the prompt opens
// a moment later, after the trash's own toast has appeared.

import { useCallback, useEffect, useRef, useState } from "react";
import { REVIEW_PROMPT_DELAY_MS, review_prompt_due } from "./review_rule";

export interface ReviewPromptState {
  open: boolean;
  close: () => void;
  /** After every trash: `moved` photos went to the trash (0 or a failure counts as no cleanup). */
  note_cleanup: (moved: number) => void;
}

export function useReviewPrompt(): ReviewPromptState {
  const [open, set_open] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  useEffect(
    () => () => {
      if (timer.current !== null) clearTimeout(timer.current);
    },
    [],
  );

  const note_cleanup = useCallback((moved: number) => {
    if (moved < 1 || !review_prompt_due()) return;
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = setTimeout(() => {
      timer.current = null;
      set_open(true);
    }, REVIEW_PROMPT_DELAY_MS);
  }, []);

  const close = useCallback(() => set_open(false), []);
  return { open, close, note_cleanup };
}

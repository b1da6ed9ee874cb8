// When the review prompt may ask. A cleanup (a trash that moved at least one
// photo) is counted; the very first one asks at once, later ones only after
// three more cleanups and a week since the last ask, and never more than
// three asks in all. The state lives under "vallix-review", so the rule holds
// across restarts; a value that does not parse counts as the initial state.

import {
  type PreferenceStore,
  type ReviewState,
  page_storage,
  read_review_state,
  write_review_state,
} from "../lib/preferences";

export const REVIEW_MAX_ASKS = 3;
export const REVIEW_MIN_CLEANUPS = 3;
export const REVIEW_MIN_GAP_MS = 7 * 86_400_000;
/** Between the undo toast going away and the prompt, so that the prompt never covers Undo. */
export const REVIEW_PROMPT_DELAY_MS = 1500;

/**
 * Counts one cleanup and says whether the prompt should ask now; an ask is
 * counted at once (whatever the user then answers). `now` is milliseconds
 * since the Unix epoch.
 */
export function review_prompt_due(now: number = Date.now(), store: PreferenceStore | null = page_storage()): boolean {
  const state = read_review_state(store);
  if (state.status !== "pending" || state.asks >= REVIEW_MAX_ASKS) return false;
  state.cleanups += 1;
  const due =
    state.asks === 0 || (state.cleanups >= REVIEW_MIN_CLEANUPS && now - state.lastAsked >= REVIEW_MIN_GAP_MS);
  if (due) {
    state.asks += 1;
    state.cleanups = 0;
    state.lastAsked = now;
  }
  write_review_state(state, store);
  return due;
}

/** Records the user's answer for good; the counts stay as they are. */
export function set_review_status(
  status: Exclude<ReviewState["status"], "pending">,
  store: PreferenceStore | null = page_storage(),
): void {
  write_review_state({ ...read_review_state(store), status }, store);
}

// What the progress view shows of the core's "scan-progress" events.
//
// A scan reports phase 1 (digests of same-size files) and phase 2 (analysis);
// the regroup that follows reports phase 3 while it computes embeddings. The
// last event of an analysing or grouping phase (done = total) says that the
// phase is over but not that the next step has started, so it is shown as
// the endless "putting the results together" of the phase after it.

import type { ScanProgress } from "../lib/core_types";

export const START_PROGRESS: ScanProgress = { done: 0, total: 0, phase: 1 };

/** The progress shown for an event payload. */
export function progress_from_event(payload: ScanProgress): ScanProgress {
  if (payload.phase >= 2 && payload.total > 0 && payload.done >= payload.total) {
    return { done: 0, total: 0, phase: payload.phase + 1 };
  }
  return { done: payload.done, total: payload.total, phase: payload.phase };
}

/** The string key of the progress view's label. */
export function progress_label_key(progress: ScanProgress): string {
  if (progress.total === 0) return progress.phase >= 2 ? "scan.assembling" : "scan.preparing";
  if (progress.phase === 1) return "scan.hashing";
  if (progress.phase === 2) return "scan.sharpness";
  return "scan.reviewing";
}

/** The bar's filled share from 0 to 1, or null for the endless bar (total 0). */
export function progress_fraction(progress: ScanProgress): number | null {
  if (progress.total <= 0) return null;
  return Math.min(1, Math.max(0, progress.done / progress.total));
}

// The display order of the duplicate groups and the slider's label.

import type { RegroupResult } from "../lib/core_types";

export type SortDirection = "asc" | "desc";

/**
 * Group indices by the earliest `taken` among each group's members, oldest
 * first; equal dates keep the reply's order (by reclaimable bytes) and an
 * unknown date (0) sorts first. "desc" reverses the whole list, so equal
 * dates then come in reverse reply order.
 */
export function order_groups(view: Pick<RegroupResult, "photos" | "groups">, direction: SortDirection): number[] {
  const earliest = view.groups.map((group) => {
    let least = Infinity;
    for (const index of group.indices) {
      const taken = view.photos[index]?.taken ?? 0;
      if (taken < least) least = taken;
    }
    return least;
  });
  // Array.prototype.sort is stable, which keeps the reply's order for ties.
  const order = view.groups.map((_, index) => index).sort((a, b) => earliest[a] - earliest[b]);
  return direction === "desc" ? order.reverse() : order;
}

/** The similarity a threshold stands for, in per cent, halves rounded up: 16 gives 88, 28 gives 78. */
export function similarity_percent(threshold: number): number {
  return Math.floor(((128 - threshold) / 128) * 100 + 0.5);
}

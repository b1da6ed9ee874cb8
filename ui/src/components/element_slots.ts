// Keys that let a windowed list reuse its elements. The web view keeps about
// 2 kB for every element it laid out and that was then removed (see
// bench/element_churn.mjs), so a list that made new elements for every row
// scrolled into view would grow by that for each one it passed. Rows drawn
// take the slots of rows that left: React then keeps the element and changes
// what it shows.

import { useState } from "react";
import type { Segment } from "./windowing";

/**
 * Slots for `items` (distinct), given the slots of the last drawing: an item
 * still drawn keeps its slot; a new one takes the lowest free slot, which is
 * one an item that left gave up.
 */
export function assign_slots(previous: ReadonlyMap<number, number>, items: readonly number[]): Map<number, number> {
  const next = new Map<number, number>();
  const taken = new Set<number>();
  for (const item of items) {
    const slot = previous.get(item);
    if (slot !== undefined && !taken.has(slot)) {
      next.set(item, slot);
      taken.add(slot);
    }
  }
  let free = 0;
  for (const item of items) {
    if (next.has(item)) continue;
    while (taken.has(free)) ++free;
    next.set(item, free);
    taken.add(free);
  }
  return next;
}

/** The slot of each drawn item, carried over from the drawing before. */
export function useElementSlots(items: readonly number[]): ReadonlyMap<number, number> {
  const signature = items.join(",");
  const [last, set_last] = useState(() => ({ signature, slots: assign_slots(new Map(), items) }));
  if (last.signature === signature) return last.slots;
  // A new set of items: worked out from the last slots during this render, as React's own pattern for state that follows props.
  const next = { signature, slots: assign_slots(last.slots, items) };
  set_last(next);
  return next.slots;
}

/** The rows that `parts` draws, top to bottom. */
export function drawn_places(parts: readonly Segment[]): number[] {
  const places: number[] = [];
  for (const part of parts) if (part.kind === "rows") for (let row = part.from; row < part.to; ++row) places.push(row);
  return places;
}

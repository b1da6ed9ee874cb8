// Keys that let a windowed list reuse its elements. The web view keeps about
// 2 kB for every element it laid out and that was then removed (see
// bench/element_churn.mjs), so a list that made new elements for every row
// scrolled into view would grow by that for each one it passed. Rows drawn
// take the slots of rows that left: React then keeps the element and changes
// what it shows. A list whose band holds fewer rows than before keeps the
// elements of the slots left over as spares, hidden, so that it need not make
// them again when the band holds more; the spares are capped at what the band
// can need.

import type { Segment } from "./windowing";

/** The slots of the drawn items, and the slots kept spare beside them. */
export interface ElementPool {
  slots: ReadonlyMap<number, number>;
  /** Slots whose elements are kept hidden for later items, in ascending order. */
  spare: readonly number[];
}

/** No elements yet. */
export const EMPTY_POOL: ElementPool = { slots: new Map(), spare: [] };

/**
 * The pool after drawing `items`. An item still drawn keeps its slot; a new
 * one takes the lowest slot whose element is spare or was left by an item,
 * and only then a new slot. Of the elements left over, the lowest are kept
 * spare, up to `keep` elements in all (the drawn ones always count).
 */
export function next_pool(previous: ElementPool, items: readonly number[], keep: number): ElementPool {
  const slots = new Map<number, number>();
  const taken = new Set<number>();
  for (const item of items) {
    const slot = previous.slots.get(item);
    if (slot !== undefined && !taken.has(slot)) {
      slots.set(item, slot);
      taken.add(slot);
    }
  }
  const existing = new Set([...previous.slots.values(), ...previous.spare]);
  const left = [...existing].filter((slot) => !taken.has(slot)).sort((a, b) => a - b);
  let next_left = 0;
  let fresh = 0;
  for (const item of items) {
    if (slots.has(item)) continue;
    let slot: number;
    if (next_left < left.length) slot = left[next_left++];
    else {
      while (taken.has(fresh) || existing.has(fresh)) ++fresh;
      slot = fresh;
    }
    slots.set(item, slot);
    taken.add(slot);
  }
  const room = Math.min(existing.size, keep) - slots.size;
  return { slots, spare: room > 0 ? left.slice(next_left, next_left + room) : [] };
}

/** The rows that `parts` draws, top to bottom. */
export function drawn_places(parts: readonly Segment[]): number[] {
  const places: number[] = [];
  for (const part of parts) if (part.kind === "rows") for (let row = part.from; row < part.to; ++row) places.push(row);
  return places;
}

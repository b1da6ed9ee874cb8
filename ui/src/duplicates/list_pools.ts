// The elements the Duplicates list keeps: one pool of card elements, and in
// each card element a pool of member buttons. A card taking over another's
// element finds the buttons that card had; spare buttons beyond those drawn
// are shared out from one allowance for the whole list, so that the hidden
// ones stay within about what one band of members needs, however many card
// elements there are.

import { useState } from "react";
import { EMPTY_POOL, type ElementPool, next_pool } from "../components/element_slots";

/** A card drawn: its place in the list and the members it draws. */
export interface CardDrawing {
  place: number;
  members: readonly number[];
}

export interface ListPools {
  cards: ElementPool;
  /** Each card element's member pool, by card slot. */
  members: ReadonlyMap<number, ElementPool>;
}

function same_pool(a: ElementPool, b: ElementPool): boolean {
  if (a.slots.size !== b.slots.size || a.spare.length !== b.spare.length) return false;
  for (const [item, slot] of a.slots) if (b.slots.get(item) !== slot) return false;
  return a.spare.every((slot, i) => b.spare[i] === slot);
}

/**
 * The pools after a drawing: at most `keep_cards` card elements (unless more
 * are drawn), and at most `spare_members` spare buttons over all the cards,
 * given first to the drawn cards top to bottom. A card's pool that did not
 * change is the same object as before, so its card need not draw again.
 */
export function next_list_pools(previous: ListPools, drawn: readonly CardDrawing[], keep_cards: number, spare_members: number): ListPools {
  const cards = next_pool(previous.cards, drawn.map((card) => card.place), keep_cards);
  const members = new Map<number, ElementPool>();
  let allowance = spare_members;
  const take = (slot: number, items: readonly number[]) => {
    const before = previous.members.get(slot) ?? EMPTY_POOL;
    const pool = next_pool(before, items, items.length + allowance);
    allowance -= pool.spare.length;
    members.set(slot, same_pool(pool, before) ? before : pool);
  };
  for (const card of drawn) take(cards.slots.get(card.place)!, card.members);
  for (const slot of cards.spare) take(slot, []);
  return { cards, members };
}

/** The list's pools, carried over from the drawing before. */
export function useListPools(drawn: readonly CardDrawing[], keep_cards: number, spare_members: number): ListPools {
  const signature = `${keep_cards}/${spare_members}/` + drawn.map((card) => card.place + ":" + card.members.join(",")).join(";");
  const [last, set_last] = useState(() => ({
    signature,
    pools: next_list_pools({ cards: EMPTY_POOL, members: new Map() }, drawn, keep_cards, spare_members),
  }));
  if (last.signature === signature) return last.pools;
  // A new drawing: worked out from the last pools during this render, as React's own pattern for state that follows props.
  const next = { signature, pools: next_list_pools(last.pools, drawn, keep_cards, spare_members) };
  set_last(next);
  return next.pools;
}

import { describe, expect, it } from "vitest";
import { EMPTY_POOL } from "../components/element_slots";
import { type CardDrawing, type ListPools, next_list_pools } from "./list_pools";

const cards = (...counts: [number, number][]): CardDrawing[] =>
  counts.map(([place, members]) => ({ place, members: Array.from({ length: members }, (_, i) => i) }));

function after(steps: CardDrawing[][], keep_cards: number, spare_members: number): ListPools {
  let pools: ListPools = { cards: EMPTY_POOL, members: new Map() };
  for (const drawn of steps) pools = next_list_pools(pools, drawn, keep_cards, spare_members);
  return pools;
}

/** Each card element's member buttons as [drawn, spare], by card slot. */
const buttons = (pools: ListPools) =>
  [...pools.members].sort(([a], [b]) => a - b).map(([, pool]) => [pool.slots.size, pool.spare.length]);

describe("list pools", () => {
  it.each([
    ["a card that takes over another's element finds its buttons", [cards([0, 5], [1, 2]), cards([1, 2], [2, 5])], 9, 0, [[5, 0], [2, 0]]],
    ["a smaller group keeps the buttons left over, within the allowance", [cards([0, 6], [1, 2]), cards([2, 2], [1, 2])], 9, 3, [[2, 3], [2, 0]]],
    ["the allowance goes to the cards top to bottom", [cards([0, 6], [1, 6]), cards([0, 2], [1, 2])], 9, 5, [[2, 4], [2, 1]]],
    ["the drawn cards come first, a spare card keeps what is left", [cards([0, 4], [1, 4]), cards([1, 2])], 9, 3, [[0, 1], [2, 2]]],
  ])("%s", (_, steps, keep_cards, spare_members, expected) => {
    expect(buttons(after(steps as CardDrawing[][], keep_cards as number, spare_members as number))).toEqual(expected);
  });

  it("keeps spare cards up to the cap, and a card's unchanged pool as the same object", () => {
    const first = after([cards([0, 2], [1, 2], [2, 2])], 2, 4);
    const next = next_list_pools(first, cards([1, 2]), 2, 4);
    expect([...next.cards.slots]).toEqual([[1, 1]]);
    expect(next.cards.spare).toEqual([0]);
    expect(next.members.get(1)).toBe(first.members.get(1));
  });
});

import { describe, expect, it } from "vitest";
import { EMPTY_POOL, type ElementPool, next_pool } from "./element_slots";

/** The slots of `items` after drawing each list of `steps` in turn, keeping no spares. */
function after(steps: number[][]): number[] {
  let pool = EMPTY_POOL;
  for (const items of steps) pool = next_pool(pool, items, 0);
  return steps[steps.length - 1].map((item) => pool.slots.get(item)!);
}

describe("element slots", () => {
  it.each([
    ["a first drawing numbers its items in order", [[5, 6, 7]], [0, 1, 2]],
    ["rows scrolled into view take the slots of rows that left", [[10, 11, 12, 13], [12, 13, 14, 15]], [2, 3, 0, 1]],
    ["scrolling back hands the slots back the other way", [[12, 13, 14, 15], [10, 11, 12, 13]], [2, 3, 0, 1]],
    ["a jump far away reuses every slot", [[1, 2, 3], [900, 901, 902]], [0, 1, 2]],
    ["a shorter band keeps the slots of the rows that stay", [[1, 2, 3, 4], [3, 4]], [2, 3]],
    ["a longer band adds new slots after the reused ones", [[1, 2], [2, 3, 4]], [1, 0, 2]],
    ["a lone row far from the band (the keyboard cursor's) keeps its slot", [[3, 40, 41], [3, 44, 45]], [0, 1, 2]],
  ])("%s", (_, steps, slots) => {
    expect(after(steps as number[][])).toEqual(slots);
  });

  it("never gives two drawn items one slot", () => {
    let pool = EMPTY_POOL;
    for (let start = 0; start < 200; start += 3) {
      const items = [7, ...Array.from({ length: 5 + (start % 4) }, (_, i) => start + 10 + i)];
      pool = next_pool(pool, items, 0);
      expect(new Set(items.map((item) => pool.slots.get(item))).size).toBe(items.length);
    }
  });
});

describe("element pool", () => {
  /** The pool after drawing each list of `steps` in turn, keeping at most `keep`. */
  function pool_after(steps: number[][], keep: number): ElementPool {
    let pool: ElementPool = EMPTY_POOL;
    for (const items of steps) pool = next_pool(pool, items, keep);
    return pool;
  }

  it.each([
    ["a first drawing keeps no spare", [[5, 6, 7]], 10, [0, 1, 2], []],
    ["a shorter band keeps the elements it no longer needs", [[1, 2, 3, 4], [1, 2]], 10, [0, 1], [2, 3]],
    ["the spares are capped, lowest slots first", [[1, 2, 3, 4, 5], [1, 2]], 3, [0, 1], [2]],
    ["the cap never takes an element that is drawn", [[1, 2, 3, 4], [3, 4]], 1, [2, 3], []],
    ["a band shrunk under the cap keeps the lowest spares", [[1, 2, 3, 4, 5], [4, 5]], 3, [3, 4], [0]],
    ["a longer band takes the spares before adding elements", [[1, 2, 3, 4], [1], [1, 8, 9]], 10, [0, 1, 2], [3]],
    ["nothing drawn keeps every element spare", [[1, 2, 3], []], 10, [], [0, 1, 2]],
    ["with nothing to keep, only the drawn remain", [[1, 2, 3], [3]], 0, [2], []],
    ["a new item takes a left element before a number no element has", [[1, 2, 3, 4], [3, 4], [5]], 2, [2], [3]],
  ])("%s", (_, steps, keep, slots, spare) => {
    const pool = pool_after(steps as number[][], keep as number);
    const last = (steps as number[][])[(steps as number[][]).length - 1];
    expect(last.map((item) => pool.slots.get(item))).toEqual(slots);
    expect(pool.spare).toEqual(spare);
  });

  it("drawn and spare slots never meet, and a scroll through items of every size stays within the cap", () => {
    let pool: ElementPool = EMPTY_POOL;
    for (let start = 0; start < 300; start += 7) {
      const items = Array.from({ length: 1 + ((start * 13) % 9) }, (_, i) => start + i);
      pool = next_pool(pool, items, 6);
      const drawn = [...pool.slots.values()];
      expect(drawn.filter((slot) => pool.spare.includes(slot))).toEqual([]);
      expect(drawn.length + pool.spare.length).toBeLessThanOrEqual(Math.max(6, drawn.length));
    }
  });
});

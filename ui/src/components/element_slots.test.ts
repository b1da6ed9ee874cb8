import { describe, expect, it } from "vitest";
import { assign_slots } from "./element_slots";

/** The slots of `items` after drawing each list of `steps` in turn. */
function after(steps: number[][]): number[] {
  let slots = new Map<number, number>();
  for (const items of steps) slots = assign_slots(slots, items);
  return steps[steps.length - 1].map((item) => slots.get(item)!);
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
    let slots = new Map<number, number>();
    for (let start = 0; start < 200; start += 3) {
      const items = [7, ...Array.from({ length: 5 + (start % 4) }, (_, i) => start + 10 + i)];
      slots = assign_slots(slots, items);
      expect(new Set(items.map((item) => slots.get(item))).size).toBe(items.length);
    }
  });
});

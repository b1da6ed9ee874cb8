import { describe, expect, it } from "vitest";
import { incremental_grow, incremental_shown } from "./incremental_list";

describe("IncrementalList", () => {
  it.each([
    [100, 24, 0, 24],
    [10, 24, 0, 10],
    [100, 24, 112, 100], // a minimum beyond the counter wins, capped at the total
    [500, 24, 112, 112],
    [0, 24, 12, 0],
  ])("total %d, count %d, minimum %d shows %d", (total, count, minimum, shown) => {
    expect(incremental_shown(total, count, minimum)).toBe(shown);
  });

  it.each([
    [24, 24, 24, 48],
    // Grown past a minimum: the next step starts from what is shown.
    [24, 112, 24, 136],
    [120, 120, 120, 240],
  ])("count %d with %d shown grows by %d to %d", (count, shown, step, next) => {
    expect(incremental_grow(count, shown, step)).toBe(next);
  });
});

import { describe, expect, it } from "vitest";
import { blur_scores, compute_blur_threshold } from "./blur_threshold";

const range = (n: number) => Array.from({ length: n }, (_, i) => n - i); // n, n-1, ..., 1

describe("compute_blur_threshold", () => {
  it.each([
    [[], 0],
    [[7], 7],
    [range(20), 1], // 20 or fewer: the smallest
    [range(21), 2], // index floor(20 * 0.05) = 1
    [range(101), 6], // index 5
    [[9, 10, 100, 2.5], 2.5], // sorted as numbers, not as texts
  ])("of %j is %d", (scores, expected) => {
    expect(compute_blur_threshold(scores)).toBe(expected);
  });

  it("takes only the photos that have a score", () => {
    expect(blur_scores([{ blur: 3 }, { blur: null }, { blur: 0 }])).toEqual([3, 0]);
  });
});

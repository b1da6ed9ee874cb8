import { describe, expect, it } from "vitest";
import { order_groups, similarity_percent } from "./order_groups";
import type { Photo, PhotoGroup } from "../lib/core_types";

const photo = (taken: number) => ({ taken }) as Photo;
const group = (...indices: number[]) => ({ indices, suggested: 0, kind: "exact", similarity: 100, reason: null }) as PhotoGroup;

describe("order_groups", () => {
  // Photo times: 0 unknown, then dates. Group 0 and 2 share their earliest date (300).
  const view = {
    photos: [photo(500), photo(300), photo(900), photo(300), photo(0), photo(700)],
    groups: [group(0, 1), group(2, 5), group(3), group(4, 2)],
  };
  it.each([
    ["asc", [3, 0, 2, 1]],
    ["desc", [1, 2, 0, 3]],
  ] as const)("%s", (direction, expected) => {
    expect(order_groups(view, direction)).toEqual(expected);
  });

  it("is empty without groups", () => {
    expect(order_groups({ photos: [], groups: [] }, "asc")).toEqual([]);
  });
});

describe("similarity_percent", () => {
  it.each([
    [0, 100],
    [16, 88],
    [28, 78],
    [32, 75],
  ])("threshold %d reads %d", (threshold, percent) => {
    expect(similarity_percent(threshold)).toBe(percent);
  });
});

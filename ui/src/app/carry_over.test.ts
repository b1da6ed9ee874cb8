import { describe, expect, it } from "vitest";
import { carry_over_kept, carry_over_selection, carry_over_viewer, grid_viewer_without, insert_after_source } from "./carry_over";
import { sort_by_time } from "../gallery/day_lists";
import type { Photo, PhotoGroup, RegroupResult } from "../lib/core_types";

const p = (name: string, taken = 0) => ({ path: "/p/" + name, name, taken }) as Photo;
const g = (indices: number[], suggested = 0) => ({ indices, suggested, kind: "similar", similarity: 90, reason: null }) as PhotoGroup;
const result = (photos: Photo[], groups: PhotoGroup[]) => ({ photos, groups, reclaimable_bytes: 0, total_files: photos.length }) as RegroupResult;

describe("carry-over after a saved copy", () => {
  // Before: a b c d; groups [a b c] kept c, [d] alone. After: a new copy x joins the list at index 1.
  const before = result([p("a"), p("b"), p("c"), p("d")], [g([0, 1, 2]), g([3])]);
  const after = result([p("a"), p("x"), p("b"), p("c"), p("d")], [g([3, 0, 1, 2], 1), g([4]), g([1, 2], 1)]);

  it("keeps each group's kept photo by path, else its suggestion", () => {
    expect(carry_over_kept(before, [2, 0], after)).toEqual([0, 0, 1]);
  });

  it("moves the bad-shot selection to the new indices and drops photos that are gone", () => {
    const gone = result([p("d"), p("b")], []);
    expect(carry_over_selection(before.photos, [3, 0, 1], after.photos)).toEqual([4, 0, 2]);
    expect(carry_over_selection(before.photos, [3, 0, 1], gone.photos)).toEqual([0, 1]);
  });

  it.each([
    ["a group viewer follows its photo into its new group", { indices: [0, 1, 2], at: 1, group: 0 }, { indices: [3, 0, 1, 2], at: 3, group: 0 }],
    ["a viewer without a group keeps its photos in order", { indices: [3, 1], at: 1 }, { indices: [4, 2], at: 1 }],
    ["a group viewer whose photo is in no group drops the group", { indices: [3], at: 0, group: 1 }, { indices: [4], at: 0, group: 1 }],
  ])("%s", (_, viewer, expected) => {
    expect(carry_over_viewer(before.photos, viewer, after)).toEqual(expected);
  });

  it("closes the viewer when its photo is gone", () => {
    expect(carry_over_viewer(before.photos, { indices: [0, 1], at: 1 }, result([p("a")], []))).toBeNull();
  });

  it("inserts a copy right after its source, once", () => {
    const list = [p("a"), p("b")];
    expect(insert_after_source(list, "/p/a", p("x"))!.map((q) => q.name)).toEqual(["a", "x", "b"]);
    expect(insert_after_source(list, "/p/zz", p("x"))).toBeNull();
    expect(insert_after_source(list, "/p/a", p("b"))).toBeNull();
  });
});

describe("sort_by_time", () => {
  it("orders by time, then numeric-aware name, then path; desc reverses all", () => {
    const photos = [p("IMG_10.jpg", 5), p("IMG_2.jpg", 5), p("late.jpg", 9), p("early.jpg", 1)];
    expect(sort_by_time(photos, "asc").map((q) => q.name)).toEqual(["early.jpg", "IMG_2.jpg", "IMG_10.jpg", "late.jpg"]);
    expect(sort_by_time(photos, "desc").map((q) => q.name)).toEqual(["late.jpg", "IMG_10.jpg", "IMG_2.jpg", "early.jpg"]);
  });
});

describe("grid viewer after a trash", () => {
  const photos = [p("a"), p("b"), p("c")];
  it.each([
    ["the shown photo gives way to the one after it", 1, ["/p/b"], { at: 1, names: ["a", "c"] }],
    ["photos before it move it back", 2, ["/p/a"], { at: 1, names: ["b", "c"] }],
    ["the last photo gives way to the new last", 2, ["/p/c"], { at: 1, names: ["a", "b"] }],
    ["nothing left closes it", 0, ["/p/a", "/p/b", "/p/c"], null],
  ])("%s", (_, at, removed, expected) => {
    const next = grid_viewer_without({ photos, at }, new Set(removed));
    expect(next && { at: next.at, names: next.photos.map((q) => q.name) }).toEqual(expected);
  });
});

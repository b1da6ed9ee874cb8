import { describe, expect, test } from "vitest";
import { aspect_ratio, column_count, measured_ratio, place_masonry } from "./masonry";
import { photo } from "./test_photos";

test.each([
  [0, 2],
  [300, 2],
  [472, 2],
  [473, 3],
  [700, 4],
  [1000, 6],
])("a grid %d pixels wide has %d columns", (width, columns) => {
  expect(column_count(width)).toBe(columns);
});

describe("aspect_ratio", () => {
  test("measured, else recorded size, else square", () => {
    const p = photo({ width: 400, height: 200 });
    expect(aspect_ratio(p)).toBe(2);
    expect(aspect_ratio(p, new Map([[p.path, 0.75]]))).toBe(0.75);
    expect(aspect_ratio(photo({ width: 0, height: 300 }))).toBe(1);
  });
});

describe("place_masonry", () => {
  const sized = (name: string, width: number, height: number) => photo({ name, width, height });
  const layout = (cells: ReturnType<typeof place_masonry>) => cells.map((column) => column.map((c) => c.photo.name));

  test("each photo goes to the lowest column, the leftmost on ties", () => {
    // Heights after a tall (2.16), a wide (0.66) and a square (1.16) photo:
    // the next goes under the wide one, then the one after that too.
    const photos = [sized("tall", 100, 200), sized("wide", 200, 100), sized("sq1", 100, 100), sized("sq2", 100, 100)];
    expect(layout(place_masonry(photos, 2))).toEqual([["tall"], ["wide", "sq1", "sq2"]]);
    expect(layout(place_masonry(photos, 3))).toEqual([["tall"], ["wide", "sq2"], ["sq1"]]);
  });

  test("a measured ratio changes the placement; cells keep their displayed positions", () => {
    const photos = [sized("a", 100, 100), sized("b", 100, 100), sized("c", 100, 100)];
    const measured = new Map([["/photos/a", 0.25]]);
    const cells = place_masonry(photos, 2, measured);
    expect(layout(cells)).toEqual([["a"], ["b", "c"]]);
    expect(cells[1].map((c) => c.index)).toEqual([1, 2]);
    expect(cells[0][0].ratio).toBe(0.25);
  });
});

test.each([
  [400, 300, 4 / 3, null],
  [400, 300, 1, 4 / 3],
  [0, 300, 1, null],
  [400, 0, 1, null],
  [1005, 1000, 1, null],
])("a picture of %d x %d against ratio %f records %s", (w, h, in_use, expected) => {
  expect(measured_ratio(w, h, in_use)).toBe(expected);
});

import { describe, expect, test } from "vitest";
import { colour_bucket, group_by_colour, order_by_hue_gap, pick_colour_covers } from "./colour_buckets";
import { photo } from "./test_photos";

describe("colour_bucket", () => {
  test.each([
    [0, "magenta"],
    [17.74, "magenta"],
    [17.75, "red"],
    [48.99, "red"],
    [49, "orange"],
    [78.5, "yellow"],
    [106.75, "green"],
    [165.6, "turquoise"],
    [206.5, "blue"],
    [301, "violet"],
    [320.75, "magenta"],
    [359.9, "magenta"],
    // Out of range: above every bound.
    [400, "magenta"],
  ])("hue %f is %s", (hue, key) => {
    expect(colour_bucket({ hue, coverage: 0.5 })).toBe(key);
  });

  test("a photo without a colour has none", () => {
    expect(colour_bucket(null)).toBe("unknown");
  });
});

const hued = (name: string, hue: number) => photo({ name, colour: { hue, coverage: 0.5 } });
const names = (list: { name: string }[]) => list.map((p) => p.name);

describe("order_by_hue_gap", () => {
  test.each([
    // The widest gap runs from 5 to 330: the bucket starts at 330.
    ["magenta round 0", [["a", 5], ["b", 330], ["c", 350]], ["b", "c", "a"]],
    // No gap beats the wrap-around one: plain ascending order.
    ["ascending", [["a", 60], ["b", 50], ["c", 70]], ["b", "a", "c"]],
    // Equal inner gaps: the earliest wins (start 150, not 300).
    ["tie between inner gaps", [["a", 0], ["b", 150], ["c", 300]], ["b", "c", "a"]],
    // Wrap-around gap equal to an inner one: the wrap-around wins.
    ["tie with the wrap-around", [["a", 0], ["b", 180]], ["a", "b"]],
    ["equal hues keep their order", [["x", 20], ["y", 20], ["z", 10]], ["z", "x", "y"]],
  ] as const)("%s", (_label, input, expected) => {
    expect(names(order_by_hue_gap(input.map(([n, h]) => hued(n, h))))).toEqual(expected);
  });

  test("photos without a colour go last in their order; one coloured photo keeps the order", () => {
    const plain1 = photo({ name: "n1" });
    const plain2 = photo({ name: "n2" });
    expect(names(order_by_hue_gap([plain1, hued("a", 300), plain2, hued("b", 10)]))).toEqual(["a", "b", "n1", "n2"]);
    expect(names(order_by_hue_gap([plain1, hued("a", 300)]))).toEqual(["a", "n1"]);
  });
});

describe("pick_colour_covers", () => {
  // Photo i is taken at time i; coverage chosen per case.
  const bucket = (coverages: number[]) =>
    coverages.map((coverage, i) =>
      photo({ name: `p${i}`, taken: 1000 + i, thumb: `/t/p${i}`, colour: { hue: 30, coverage } }),
    );

  test("ten photos: the four best-covered, in time order", () => {
    const photos = bucket([0.1, 0.9, 0.2, 0.8, 0.3, 0.7, 0.4, 0.6, 0.05, 0.01]);
    expect(pick_colour_covers(photos)).toEqual(["/t/p1", "/t/p3", "/t/p5", "/t/p7"]);
  });

  test("forty photos: the best ten, shown at 0, 2, 5 and 7 of their time order", () => {
    // Coverage falls with the index, but the best ten are spread in time by
    // giving them the even indices 0..18.
    const coverages = Array.from({ length: 40 }, (_, i) => (i % 2 === 0 && i < 20 ? 0.9 - i / 100 : 0.1));
    expect(pick_colour_covers(bucket(coverages))).toEqual(["/t/p0", "/t/p4", "/t/p10", "/t/p14"]);
  });

  test("small buckets show each photo once; the preview stands in for a missing thumbnail", () => {
    expect(pick_colour_covers(bucket([0.1, 0.5, 0.3]))).toEqual(["/t/p0", "/t/p1", "/t/p2"]);
    expect(pick_colour_covers([photo({ name: "a.jpg", thumb: null })])).toEqual(["/photos/a.jpg"]);
  });

  test("equal coverage keeps list order before the time sort", () => {
    const photos = bucket([0.5, 0.5, 0.5, 0.5, 0.5, 0.5]);
    expect(pick_colour_covers(photos)).toEqual(["/t/p0", "/t/p1", "/t/p2", "/t/p3"]);
  });
});

test("group_by_colour: non-empty buckets in table order with their photos, covers and bytes", () => {
  const photos = [
    photo({ name: "m1", colour: { hue: 5, coverage: 0.2 }, size: 10 }),
    photo({ name: "none", size: 7 }),
    photo({ name: "r", colour: { hue: 30, coverage: 0.2 }, size: 1 }),
    photo({ name: "m2", colour: { hue: 330, coverage: 0.9 }, size: 20 }),
  ];
  const groups = group_by_colour(photos);
  expect(groups.map((g) => [g.key, names(g.photos), g.bytes, g.swatch])).toEqual([
    ["red", ["r"], 1, "#DC2828"],
    ["magenta", ["m2", "m1"], 30, "#C83CBE"],
    ["unknown", ["none"], 7, "#9A9A97"],
  ]);
  // Covers: best-covered first, and that order stands when the times tie.
  expect(groups[1].covers).toEqual(["/photos/m2", "/photos/m1"]);
});

import { describe, expect, test } from "vitest";
import { photo } from "../gallery/test_photos";
import type { Photo, PhotoGroup } from "../lib/core_types";
import { donut_arcs, overview_figures, top_five, year_reader } from "./overview_figures";

const group = (indices: number[], suggested: number): PhotoGroup => ({
  indices,
  suggested,
  kind: "similar",
  similarity: 90,
  reason: null,
});

describe("overview_figures", () => {
  test("duplicates are the non-suggested members; a blurry duplicate counts once", () => {
    const photos: Photo[] = [
      photo({ name: "a", blur: 15 }),
      photo({ name: "b", blur: 1 }), // blurry, but in a group: counted in dupes only
      photo({ name: "c", blur: 50 }),
      photo({ name: "d", blur: 2 }), // blurry
      photo({ name: "e", blur: null }), // not measured: never blurry
      photo({ name: "f", blur: 10 }), // at the threshold: not blurry
    ];
    const figures = overview_figures({ photos, groups: [group([0, 1, 2], 0)] }, 10, "Other");
    expect([figures.total, figures.dupes, figures.blurry, figures.rest]).toEqual([6, 2, 1, 3]);
  });

  test("an empty reply gives zeros and no rows", () => {
    expect(overview_figures(null, 0, "Other")).toEqual({
      total: 0,
      dupes: 0,
      blurry: 0,
      rest: 0,
      formats: [],
      devices: [],
      years: [],
    });
  });

  test("formats ('?' for none), devices (none left out) and years (oldest first, uncut, time 0 left out)", () => {
    const year = (y: number) => new Date(y, 5, 1).getTime() / 1000;
    const photos = [
      photo({ format: "PNG", device: "X100", taken: year(2021) }),
      photo({ format: "", device: null, taken: 0 }),
      photo({ format: "JPG", device: "X100", taken: year(2019) }),
      photo({ format: "JPG", device: "", taken: year(2023) }),
      ...[2015, 2016, 2017, 2018].map((y) => photo({ taken: year(y) })),
    ];
    const figures = overview_figures({ photos, groups: [] }, 0, "Other");
    expect(figures.formats).toEqual([
      { label: "JPG", value: 6 },
      { label: "PNG", value: 1 },
      { label: "?", value: 1 },
    ]);
    expect(figures.devices).toEqual([{ label: "X100", value: 2 }]);
    expect(figures.years.map((row) => row.label)).toEqual(["2015", "2016", "2017", "2018", "2019", "2021", "2023"]);
  });
});

describe("year_reader", () => {
  // Zones whose new year falls off the hour (+05:45), after a day that never
  // was (Apia skipped 30 December 2011), or in a daylight-saving change at
  // midnight (Sao Paulo until 2019); and years before 1900 and 0-99.
  test.each(["UTC", "Asia/Kathmandu", "Pacific/Apia", "America/Sao_Paulo", "Europe/Berlin"])(
    "gives the local year of every second around each new year in %s",
    (zone) => {
      const saved = process.env.TZ;
      process.env.TZ = zone;
      try {
        const times: number[] = [];
        for (const y of [50, 99, 100, 1890, 1969, 1970, 1971, 2011, 2012, 2018, 2019, 2024, 2038]) {
          const date = new Date(0);
          date.setFullYear(y, 0, 1);
          date.setHours(0, 0, 0, 0);
          const start = date.getTime() / 1000;
          for (const offset of [-86400, -3601, -1, 0, 1, 3599, 86400 * 180]) times.push(start + offset);
        }
        // In time order and backwards, as runs of a year come, and shuffled, as a collection's may.
        const shuffled = times.map((_, i) => times[(i * 37) % times.length]);
        for (const order of [times, [...times].reverse(), shuffled]) {
          const year_of = year_reader();
          expect(order.map((t) => year_of(t))).toEqual(order.map((t) => new Date(t * 1000).getFullYear()));
        }
      } finally {
        if (saved === undefined) delete process.env.TZ;
        else process.env.TZ = saved;
      }
    },
  );
});

describe("top_five", () => {
  test("seven values: five rows and Other with the rest", () => {
    const counts = new Map(Object.entries({ a: 9, b: 8, c: 7, d: 6, e: 5, f: 2, g: 1 }));
    expect(top_five(counts, "Other")).toEqual([
      { label: "a", value: 9 },
      { label: "b", value: 8 },
      { label: "c", value: 7 },
      { label: "d", value: 6 },
      { label: "e", value: 5 },
      { label: "Other", value: 3 },
    ]);
  });

  test("equal counts keep the order of first appearance", () => {
    expect(top_five(new Map([["PNG", 2], ["HEIC", 3], ["JPG", 2]]), "Other").map((r) => r.label)).toEqual([
      "HEIC",
      "PNG",
      "JPG",
    ]);
  });
});

describe("donut_arcs", () => {
  const C = 2 * Math.PI * 52;
  const slices = (dupes: number, blurry: number, rest: number) => [
    { key: "dupes", count: dupes, colour: "var(--series-1)" },
    { key: "blurry", count: blurry, colour: "var(--series-2)" },
    { key: "rest", count: rest, colour: "var(--series-rest)" },
  ];

  test("each slice starts where the one before ended, with a 2-unit gap at its end", () => {
    const arcs = donut_arcs(slices(1, 1, 2), 4);
    expect(arcs.map((a) => a.key)).toEqual(["dupes", "blurry", "rest"]);
    expect(arcs[0].dash_array).toBe(`${C / 4 - 2} ${C - (C / 4 - 2)}`);
    expect(arcs.map((a) => a.dash_offset)).toEqual([-0, -C / 4, -C / 2]);
  });

  test("slices without photos are not drawn; a total of 0 draws only the track", () => {
    expect(donut_arcs(slices(0, 3, 0), 3).map((a) => a.key)).toEqual(["blurry"]);
    expect(donut_arcs(slices(0, 0, 0), 1)).toEqual([]);
  });

  test("a sliver shorter than the gap draws nothing visible", () => {
    expect(donut_arcs(slices(1, 0, 999), 1000)[0].dash_array.startsWith("0 ")).toBe(true);
  });
});

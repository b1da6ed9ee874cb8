import { describe, expect, test } from "vitest";
import { COUNTRIES } from "./atlas";
import { MAP_VIEW_BOX, country_contains, make_shape, mark_countries, ring_path, split_at_antimeridian } from "./countries";

const named = (name: string) => COUNTRIES.filter((c) => c.name === name);

describe("prepared countries", () => {
  test("177 shapes; the antimeridian splits Fiji, Russia and Antarctica", () => {
    expect(COUNTRIES).toHaveLength(177);
    expect(COUNTRIES.map((c) => c.index)).toEqual([...COUNTRIES.keys()]);
    expect(named("Fiji")[0].rings).toHaveLength(3);
    expect(named("Russia")[0].rings).toHaveLength(13);
    expect(named("Antarctica")[0].rings).toHaveLength(8);
    // After the split no edge of any ring jumps across the map.
    for (const country of COUNTRIES)
      for (const ring of country.rings)
        for (let i = 1; i < ring.length; i++) expect(Math.abs(ring[i][0] - ring[i - 1][0])).toBeLessThanOrEqual(180);
  });

  test("the drawing is 1000 wide and cut at 84° N and 58° S", () => {
    expect(MAP_VIEW_BOX).toBe("0 0 1000 394.4");
    const france = named("France")[0];
    expect(france.path).toMatch(/^M\d+\.\d,-?\d+\.\d(L\d+\.\d,-?\d+\.\d)+Z(M|$)/);
    // Antarctica lies wholly south of 58° S, below the drawing's edge.
    expect(named("Antarctica")[0].box.north).toBeLessThan(-58);
  });

  test("countries without an id keep their own entries", () => {
    for (const name of ["N. Cyprus", "Somaliland", "Kosovo"]) expect(named(name)).toHaveLength(1);
  });
});

describe("where photos were taken", () => {
  const mark = (lat: number, lon: number) =>
    [...mark_countries(COUNTRIES, [{ lat, lon }]).visited].map((i) => COUNTRIES[i].name);

  test.each([
    ["Paris", 48.85, 2.35, ["France"]],
    ["east of the antimeridian", 68, 178, ["Russia"]],
    ["west of the antimeridian", 66, -175, ["Russia"]],
    ["Pristina", 42.67, 21.17, ["Kosovo"]],
    ["Hargeisa", 9.56, 44.06, ["Somaliland"]],
    ["the South Pole region", -80, 20, ["Antarctica"]],
    // The coarse outlines leave New York at sea.
    ["New York City", 40.7, -74.0, []],
    ["0, 0", 0, 0, []],
  ] as const)("%s", (_label, lat, lon, expected) => {
    expect(mark(lat, lon)).toEqual(expected);
  });

  test("the lookup by cells and bands finds what testing every edge of every country finds", () => {
    // Every country in order, its box first, then every edge of every ring.
    const brute = (x: number, y: number) =>
      COUNTRIES.find((country) => {
        const { box } = country;
        if (x < box.west || x > box.east || y < box.south || y > box.north) return false;
        let inside = false;
        for (const ring of country.rings)
          for (let i = 0, j = ring.length - 1; i < ring.length; j = i++) {
            const [xi, yi] = ring[i];
            const [xj, yj] = ring[j];
            if (yi > y !== yj > y && x < xi + ((xj - xi) * (y - yi)) / (yj - yi)) inside = !inside;
          }
        return inside;
      })?.index;
    // A grid over the whole globe, on whole degrees (band and cell edges) and between them.
    const wrong: string[] = [];
    for (let lat = -89.5; lat < 90; lat += 3.25)
      for (let lon = -180; lon <= 180; lon += 2.5) {
        const found = [...mark_countries(COUNTRIES, [{ lat, lon }]).visited][0];
        if (found !== brute(lon, lat)) wrong.push(`${lat}, ${lon}`);
      }
    expect(wrong).toEqual([]);
  });

  test("only finite positions are located; each counts once", () => {
    const photos = [
      { lat: 0, lon: 0 },
      { lat: 48.85, lon: 2.35 },
      { lat: 48.86, lon: 2.3 },
      { lat: null, lon: 2 },
      { lat: Number.NaN, lon: 1 },
      { lat: 1, lon: Number.POSITIVE_INFINITY },
    ];
    const { visited, located } = mark_countries(COUNTRIES, photos);
    expect(located).toBe(3);
    expect([...visited].map((i) => COUNTRIES[i].name)).toEqual(["France"]);
  });
});

describe("split_at_antimeridian", () => {
  test("a ring that does not cross stays whole with its closing point", () => {
    const ring: [number, number][] = [[0, 0], [1, 0], [1, 1], [0, 0]];
    expect(split_at_antimeridian(ring)).toEqual([ring]);
  });

  test("a crossing ring becomes one piece per side, pieces under 3 points dropped", () => {
    const ring: [number, number][] = [[170, 0], [179, 0], [-179, 0], [-170, 0], [-170, 5], [-179, 5], [179, 5], [170, 5], [170, 0]];
    expect(split_at_antimeridian(ring)).toEqual([
      [[-179, 0], [-170, 0], [-170, 5], [-179, 5]],
      [[179, 5], [170, 5], [170, 0], [179, 0]],
    ]);
    const sliver: [number, number][] = [[179, 0], [-179, 0], [-179, 1], [-178, 1], [-178, 0]];
    expect(split_at_antimeridian(sliver)).toEqual([[[-179, 0], [-179, 1], [-178, 1], [-178, 0]]]);
  });

  test("paths write one digit after the point and close each ring", () => {
    expect(ring_path([[[-180, 84], [0, 0], [180, -58]]])).toBe("M0.0,0.0L500.0,233.3L1000.0,394.4Z");
  });
});

test("the even-odd rule: a hole is outside, the box rejects first", () => {
  const square = (a: number, b: number): [number, number][] => [[a, a], [b, a], [b, b], [a, b]];
  const country = make_shape(0, "ring", [square(0, 10), square(3, 6)]);
  expect(country.box).toEqual({ west: 0, east: 10, south: 0, north: 10 });
  expect(country_contains(country, 1, 1)).toBe(true);
  expect(country_contains(country, 4, 4)).toBe(false);
  expect(country_contains(country, 4, 6)).toBe(true);
  expect(country_contains(country, 11, 4)).toBe(false);
  expect(country_contains(country, 5, 10)).toBe(false);
});

import { describe, expect, it } from "vitest";
import { HeightIndex } from "./height_index";
import { list_positions, rows_in_band, segments } from "./windowing";

// A small generator with a seed, so a failure can be run again.
function random(seed: number) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

describe("height index", () => {
  it("answers as a list summed from scratch does, through every change of a card's height", () => {
    for (const capacity of [0, 1, 2, 7, 64, 1000]) {
      const next = random(capacity + 1);
      const heights = Array.from({ length: capacity }, () => Math.round(next() * 3000));
      const index = new HeightIndex(capacity, (i) => heights[i], 17.6);
      for (let round = 0; round < 40; ++round) {
        const shown = Math.floor(next() * (capacity + 1));
        const plain = list_positions(heights.slice(0, shown), 17.6);
        const fast = index.positions(shown);
        expect(fast.count).toBe(shown);
        for (let row = 0; row <= shown; row += Math.max(1, Math.floor(shown / 50))) {
          expect(fast.top(row)).toBeCloseTo(plain.top(row), 6);
        }
        // Bands anywhere, including before the list, on its edges and past its end.
        const end = plain.top(shown);
        for (const y of [-100, 0, end / 3, end / 2, end - 1, end, end + 500, next() * end]) {
          expect(fast.row_at(y)).toBe(plain.row_at(y));
          expect(rows_in_band(fast, y, y + 1080)).toEqual(rows_in_band(plain, y, y + 1080));
        }
        if (capacity > 0) {
          const card = Math.floor(next() * capacity);
          const height = Math.round(next() * 3000);
          expect(index.set(card, height)).toBe(height - heights[card]);
          heights[card] = height;
        }
      }
    }
  });

  it("gives a band on a card's edge and in the gap after it the same rows as the plain list", () => {
    // Cards of 100, 200, 300 and 400 pixels with gaps of 10: tops 0, 110, 320, 630.
    const index = new HeightIndex(4, (i) => (i + 1) * 100, 10);
    const positions = index.positions(4);
    expect([0, 1, 2, 3, 4].map((row) => positions.top(row))).toEqual([0, 110, 320, 630, 1040]);
    expect(rows_in_band(positions, 100, 109)).toEqual({ from: 1, to: 1 });
    expect(rows_in_band(positions, 99, 110)).toEqual({ from: 0, to: 2 });
    expect(segments(positions, [{ from: 1, to: 2 }])).toEqual([
      { kind: "spacer", from: 0, to: 1, height: 100 },
      { kind: "rows", from: 1, to: 2 },
      { kind: "spacer", from: 2, to: 4, height: 710 },
    ]);
    // Only the first two cards shown: nothing lies past the second.
    expect(index.positions(2).row_at(5000)).toBe(2);
  });
});

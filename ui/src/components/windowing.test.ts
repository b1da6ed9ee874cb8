import { describe, expect, it } from "vitest";
import { type Segment, grid_positions, list_height, list_positions, next_band, rows_in_band, segments } from "./windowing";

// Cards of 100, 200, 300 and 400 pixels with gaps of 10: tops 0, 110, 320, 630; the list ends at 1030.
const cards = list_positions([100, 200, 300, 400], 10);

/** What the segments add up to in the page: every segment's height, and a gap after each. */
function drawn_height(parts: Segment[], heights: number[], gap: number): number {
  let total = 0;
  for (const part of parts) {
    if (part.kind === "spacer") total += part.height + gap;
    else for (let i = part.from; i < part.to; ++i) total += heights[i] + gap;
  }
  return total - gap;
}

describe("row positions", () => {
  it("places each card after the ones above it and their gaps", () => {
    expect([0, 1, 2, 3, 4].map((row) => cards.top(row))).toEqual([0, 110, 320, 630, 1040]);
  });

  it.each([
    // A band in the gap after a card starts at the next card.
    [-500, -10, 0, 0],
    [0, 50, 0, 1],
    [105, 115, 1, 2],
    [150, 700, 1, 4],
    [1035, 2000, 4, 4],
  ])("a band from %d to %d holds rows [%d, %d)", (top, bottom, from, to) => {
    expect(rows_in_band(cards, top, bottom)).toEqual({ from, to });
  });

  it.each([
    // Rows of 90 pixels with gaps of 10: extents of 100.
    [0, 250, 0, 3],
    [195, 205, 2, 3],
    [950, 1200, 9, 10],
  ])("a grid band from %d to %d holds rows [%d, %d)", (top, bottom, from, to) => {
    expect(rows_in_band(grid_positions(10, 100, 10), top, bottom)).toEqual({ from, to });
  });
});

describe("segments", () => {
  it("stands spacers in for the rows not drawn, keeping the list's height", () => {
    const heights = [100, 200, 300, 400];
    const parts = segments(cards, [{ from: 1, to: 2 }]);
    expect(parts).toEqual([
      { kind: "spacer", from: 0, to: 1, height: 100 },
      { kind: "rows", from: 1, to: 2 },
      { kind: "spacer", from: 2, to: 4, height: 710 },
    ]);
    expect(drawn_height(parts, heights, 10)).toBe(1030);
    // The height the list keeps whichever rows are drawn is the same.
    expect(list_height(cards)).toBe(1030);
    expect(list_height(grid_positions(10, 100, 10))).toBe(990);
    expect(list_height(list_positions([], 10))).toBe(0);
  });

  it("merges overlapping and touching ranges and keeps a far one apart (the cursor's card)", () => {
    const grid = grid_positions(100, 100, 10);
    const parts = segments(grid, [
      { from: 10, to: 14 },
      { from: 12, to: 16 },
      { from: 16, to: 18 },
      { from: 70, to: 71 },
    ]);
    expect(parts).toEqual([
      { kind: "spacer", from: 0, to: 10, height: 990 },
      { kind: "rows", from: 10, to: 18 },
      { kind: "spacer", from: 18, to: 70, height: 5190 },
      { kind: "rows", from: 70, to: 71 },
      { kind: "spacer", from: 71, to: 100, height: 2890 },
    ]);
    expect(drawn_height(parts, new Array(100).fill(90), 10)).toBe(9990);
  });

  it.each([
    ["empty and out-of-range ranges", [{ from: 5, to: 5 }, { from: 9, to: 20 }], [{ kind: "spacer", from: 0, to: 4, height: 1030 }]],
    ["everything drawn", [{ from: 0, to: 4 }], [{ kind: "rows", from: 0, to: 4 }]],
  ])("%s", (_, drawn, expected) => {
    expect(segments(cards, drawn)).toEqual(expected);
  });
});

describe("next_band", () => {
  it("keeps the band while the viewport stays clear of its edges, and moves it when it nears one", () => {
    const first = next_band(null, 0, 600, 600);
    expect(first).toEqual({ top: -600, bottom: 1200 });
    expect(next_band(first, 200, 800, 600)).toBe(first);
    expect(next_band(first, 400, 1000, 600)).toEqual({ top: -200, bottom: 1600 });
  });
});

// Which rows of a long list or grid are in the document. A list of
// thousands of cards cannot keep them all: the page would hold every
// picture ever scrolled past. Only the rows near the viewport (the band) are
// drawn; the others are stood in for by empty spacers of their height, so
// the scroll bar and every position stay as they would be with all of them.
//
// A "row" is a card of a list (each with its own height) or a row of cells
// of a grid (all of one height). Positions are in pixels from the top of the
// list; every row but the last is followed by the list's gap.

/** A half-open range of rows, [from, to). */
export interface RowRange {
  from: number;
  to: number;
}

/** What the list draws, top to bottom: rows themselves, or one spacer standing in for a range of them. */
export type Segment = { kind: "rows"; from: number; to: number } | { kind: "spacer"; from: number; to: number; height: number };

/** The rows' positions: `tops[i]` is where row i starts, `tops[n]` the end of the last row plus one gap. */
export interface RowPositions {
  count: number;
  top(row: number): number;
  /** The first row whose bottom edge lies below `y`. */
  row_at(y: number): number;
  gap: number;
}

/** Rows of individual heights (cards of a list). */
export function list_positions(heights: readonly number[], gap: number): RowPositions {
  const tops = new Float64Array(heights.length + 1);
  for (let i = 0; i < heights.length; ++i) tops[i + 1] = tops[i] + heights[i] + gap;
  return {
    count: heights.length,
    top: (row) => tops[Math.max(0, Math.min(row, heights.length))],
    row_at: (y) => {
      // The first row whose bottom (its next row's top, less the gap) is below y.
      let low = 0;
      let high = heights.length;
      while (low < high) {
        const mid = (low + high) >> 1;
        if (tops[mid + 1] - gap > y) high = mid;
        else low = mid + 1;
      }
      return low;
    },
    gap,
  };
}

/** Rows of one height (the rows of a grid of cells); `extent` is a row's height plus the gap. */
export function grid_positions(count: number, extent: number, gap: number): RowPositions {
  return {
    count,
    top: (row) => Math.max(0, Math.min(row, count)) * extent,
    row_at: (y) => (extent > 0 ? Math.max(0, Math.min(count, Math.floor((y + gap) / extent))) : 0),
    gap,
  };
}

/** The height of all the rows with the gaps between them. */
export function list_height(positions: RowPositions): number {
  return positions.count > 0 ? positions.top(positions.count) - positions.gap : 0;
}

/** The rows that lie at least partly within [top, bottom]. */
export function rows_in_band(positions: RowPositions, top: number, bottom: number): RowRange {
  const from = positions.row_at(top);
  let to = positions.row_at(bottom);
  if (to < positions.count && positions.top(to) <= bottom) to += 1;
  return { from, to: Math.max(from, to) };
}

/**
 * The segments for rows [0, count) when the given ranges are drawn (they
 * may overlap, touch or be empty). A spacer's height leaves out one gap:
 * the list puts its own gap after the spacer as after any row.
 */
export function segments(positions: RowPositions, drawn: readonly RowRange[]): Segment[] {
  const count = positions.count;
  const ranges = drawn
    .map((range) => ({ from: Math.max(0, range.from), to: Math.min(count, range.to) }))
    .filter((range) => range.to > range.from)
    .sort((a, b) => a.from - b.from);
  const merged: RowRange[] = [];
  for (const range of ranges) {
    const last = merged[merged.length - 1];
    if (last && range.from <= last.to) last.to = Math.max(last.to, range.to);
    else merged.push({ ...range });
  }
  const out: Segment[] = [];
  let at = 0;
  const spacer = (from: number, to: number) =>
    out.push({ kind: "spacer", from, to, height: positions.top(to) - positions.top(from) - positions.gap });
  for (const range of merged) {
    if (range.from > at) spacer(at, range.from);
    out.push({ kind: "rows", from: range.from, to: range.to });
    at = range.to;
  }
  if (at < count) spacer(at, count);
  return out;
}

/** The band drawn around a viewport: the viewport and `overscan` pixels either side. */
export interface Band {
  top: number;
  bottom: number;
}

/**
 * The band to draw for a viewport, or the current one while the viewport
 * (with a margin of half the overscan) still lies inside it. So a scroll
 * redraws the list only every half an overscan, not on every frame.
 */
export function next_band(current: Band | null, view_top: number, view_bottom: number, overscan: number): Band {
  const keep = overscan / 2;
  if (current && current.top <= view_top - keep && current.bottom >= view_bottom + keep) return current;
  return { top: view_top - overscan, bottom: view_bottom + overscan };
}

// A grid of cells of one size, of which only the rows near the viewport are
// in the document. The grid's columns and a row's height are read from the
// grid itself whenever it changes size (they follow its width and the
// page's font size); until then a guess draws the first rows.

import { useEffect, useState } from "react";
import { useScrollBand } from "./use_scroll_band";
import { type Segment, grid_positions, list_height, rows_in_band, segments } from "./windowing";

export interface GridWindow {
  columns: number;
  /** Rows of cells to draw and spacers standing in for the others. */
  parts: Segment[];
  /** The height of all the rows: the grid keeps at least this height whichever rows are drawn. */
  height: number;
}

export interface GridMetrics {
  columns: number;
  /** A row's height plus the gap. */
  extent: number;
  gap: number;
}

/** Rows drawn before the grid knows where the viewport is. */
const FIRST_ROWS = 6;

/** The columns of a CSS grid as laid out, its row gap, and a row's height (from `cell`) plus the gap. */
export function measure_grid(grid: HTMLElement, cell: HTMLElement | null): GridMetrics | null {
  if (!cell) return null;
  const style = getComputedStyle(grid);
  const gap = parseFloat(style.rowGap) || 0;
  const columns = style.gridTemplateColumns.split(" ").filter(Boolean).length || 1;
  return { columns, extent: cell.getBoundingClientRect().height + gap, gap };
}

function same_grid(a: GridMetrics, b: GridMetrics): boolean {
  return a.columns === b.columns && Math.abs(a.extent - b.extent) < 0.5 && a.gap === b.gap;
}

/** The window over `count` cells of `grid`, whose cells match `cell_selector`. */
export function useGridWindow(grid: HTMLElement | null, count: number, cell_selector: string): GridWindow {
  const band = useScrollBand(grid);
  const [metrics, set_metrics] = useState<GridMetrics>({ columns: 4, extent: 200, gap: 0 });

  // Drawn rows and a new width both change the grid's size; read its sizes then.
  useEffect(() => {
    if (!grid || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => {
      const fresh = measure_grid(grid, grid.querySelector<HTMLElement>(cell_selector));
      if (fresh) set_metrics((now) => (same_grid(now, fresh) ? now : fresh));
    });
    observer.observe(grid);
    return () => observer.disconnect();
  }, [grid, cell_selector]);

  const rows = Math.ceil(count / metrics.columns);
  const positions = grid_positions(rows, metrics.extent, metrics.gap);
  const drawn = band ? rows_in_band(positions, band.top, band.bottom) : { from: 0, to: FIRST_ROWS };
  return { columns: metrics.columns, parts: segments(positions, [drawn]), height: list_height(positions) };
}

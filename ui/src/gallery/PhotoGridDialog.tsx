// The photos of a day or of a colour in a masonry grid, in the order they
// were taken (a colour's photos in the order given). A photo opens the viewer;
// "Compare" switches to pick mode, where the mark at a photo's top left picks
// it and two or more picks open the compare view. A day of thousands of
// photos draws only the cells near the visible part of the dialog's body;
// spacers of their height stand in for the others in each column.

import { useLayoutEffect, useMemo, useState } from "react";
import { DialogFrame } from "../components/DialogFrame";
import { translate } from "../i18n";
import { useLanguage } from "../i18n/use_language";
import type { Photo } from "../lib/core_types";
import { thumb_or_preview } from "../lib/thumb_or_preview";
import { file_src } from "../transport";
import { type Direction, sort_by_time } from "./day_lists";
import { ArrowIcon, CheckIcon } from "./icons";
import { type MasonryCell, column_count, measured_ratio, place_masonry } from "./masonry";
import { useScrollBand } from "../components/use_scroll_band";
import { type Band, list_height, list_positions, rows_in_band, segments } from "../components/windowing";
import "./gallery.css";

export interface PhotoGridDialogProps {
  title: string;
  photos: readonly Photo[];
  /** The time order of every day's grid; the results frame keeps it. */
  order: Direction;
  colourSorted?: boolean;
  /** The viewer, the compare view or a trash confirmation opened from the grid is on top. */
  paused?: boolean;
  onSelect: (position: number, photos: Photo[]) => void;
  onCompare: (photos: Photo[]) => void;
  onClose: () => void;
  onOrder: (order: Direction) => void;
}

/** The grid's inner width, measured when it appears and whenever it is resized; 0 before. */
function useInnerWidth(target: HTMLElement | null): number {
  const [width, set_width] = useState(0);
  useLayoutEffect(() => {
    if (!target) return;
    const measure = () => {
      const style = getComputedStyle(target);
      set_width(target.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight));
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(target);
    return () => observer.disconnect();
  }, [target]);
  return width;
}

/** The sizes of the masonry's cells in pixels: a column's width, the name line under a picture, the gap between cells. */
interface CellSizes {
  column: number;
  caption: number;
  gap: number;
}

/**
 * The cells' sizes, read before the grid is shown whenever other cells are
 * drawn (a new layout or band). Read only after the first frames, a guess would
 * move the grid's end away from a person who has already gone there.
 */
function useCellSizes(grid: HTMLElement | null, layout: readonly MasonryCell[][], band: Band | null): CellSizes {
  const [sizes, set_sizes] = useState<CellSizes>({ column: 150, caption: 18, gap: 11.2 });
  useLayoutEffect(() => {
    const fresh = grid && measure_cells(grid);
    if (!fresh) return;
    // A reading of the layout before paint, the one thing a layout effect is for.
    // eslint-disable-next-line react-hooks/set-state-in-effect
    set_sizes((now) =>
      Math.abs(fresh.column - now.column) > 0.5 || Math.abs(fresh.caption - now.caption) > 0.5 || fresh.gap !== now.gap
        ? fresh
        : now,
    );
  }, [grid, layout, band]);
  return sizes;
}

/** Cells of each column drawn before the dialog knows its visible part. */
const FIRST_CELLS = 24;

function measure_cells(grid: HTMLElement): CellSizes | null {
  const column = grid.querySelector<HTMLElement>(".masonry-column");
  const cell = column?.querySelector<HTMLElement>(".masonry-cell");
  const picture = cell?.querySelector<HTMLElement>(".cell-picture");
  if (!column || !cell || !picture) return null;
  // Sizes as laid out, not as drawn: the dialog opens with a scaling animation.
  const size = (element: HTMLElement, side: "width" | "height") => parseFloat(getComputedStyle(element)[side]) || 0;
  return {
    column: size(column, "width"),
    caption: size(cell, "height") - size(picture, "height"),
    gap: parseFloat(getComputedStyle(column).rowGap) || 0,
  };
}

/**
 * The cells of one column to draw (those near the visible part), spacers
 * for the others, and the column's whole height as told from its cells.
 */
function column_parts(column: readonly MasonryCell[], sizes: CellSizes, band: Band | null) {
  const heights = column.map((cell) => sizes.column / cell.ratio + sizes.caption);
  const positions = list_positions(heights, sizes.gap);
  const drawn = band ? rows_in_band(positions, band.top, band.bottom) : { from: 0, to: FIRST_CELLS };
  return { parts: segments(positions, [drawn]), height: list_height(positions) };
}

export function PhotoGridDialog(props: PhotoGridDialogProps) {
  useLanguage();
  const { photos, order, colourSorted } = props;
  const displayed = useMemo(
    () => (colourSorted ? [...photos] : sort_by_time(photos, order)),
    [photos, order, colourSorted],
  );
  const [grid_node, set_grid_node] = useState<HTMLDivElement | null>(null);
  const [body, set_body] = useState<HTMLDivElement | null>(null);
  const columns = column_count(useInnerWidth(grid_node));
  const band = useScrollBand(grid_node, body);
  const [measured, set_measured] = useState<ReadonlyMap<string, number>>(() => new Map());
  const layout = useMemo(() => place_masonry(displayed, columns, measured), [displayed, columns, measured]);
  const sizes = useCellSizes(grid_node, layout, band);
  const [picking, set_picking] = useState(false);
  const [picks, set_picks] = useState<ReadonlySet<string>>(() => new Set());

  const on_loaded = (cell: MasonryCell, image: HTMLImageElement) => {
    const ratio = measured_ratio(image.naturalWidth, image.naturalHeight, cell.ratio);
    if (ratio !== null) set_measured((now) => new Map(now).set(cell.photo.path, ratio));
  };
  const toggle_pick = (path: string) =>
    set_picks((now) => {
      const next = new Set(now);
      if (!next.delete(path)) next.add(path);
      return next;
    });
  // Picks of photos that have left the grid (moved to the trash) no longer count.
  const picked = displayed.filter((photo) => picks.has(photo.path));
  const compare = () => {
    if (!picking) return set_picking(true);
    props.onCompare(picked);
  };

  const render_cell = (cell: MasonryCell) => (
    <div key={cell.photo.path} className="masonry-cell">
      <button
        type="button"
        className="cell-open"
        title={cell.photo.name}
        onClick={() => props.onSelect(cell.index, displayed)}
      >
        <span className="cell-picture" style={{ aspectRatio: String(cell.ratio) }}>
          <img
            src={file_src(thumb_or_preview(cell.photo))}
            alt=""
            loading="lazy"
            decoding="async"
            onLoad={(event) => on_loaded(cell, event.currentTarget)}
          />
        </span>
        <span className="cell-name mono">{cell.photo.name}</span>
      </button>
      {picking && (
        <button
          type="button"
          className="pick-mark"
          aria-pressed={picks.has(cell.photo.path)}
          aria-label={translate("days.compareSelect")}
          title={translate("days.compareSelect")}
          onClick={() => toggle_pick(cell.photo.path)}
        >
          <CheckIcon />
        </button>
      )}
    </div>
  );

  return (
    <DialogFrame title={props.title} onClose={props.onClose} paused={props.paused} size="wide" className="photo-grid">
      <div className="grid-head">
        <h2 className="dialog-title">{props.title}</h2>
        {!colourSorted && photos.length > 1 && (
          <button
            type="button"
            className={order === "desc" ? "btn small quiet turned" : "btn small quiet"}
            title={translate("days.timeSortHint")}
            onClick={() => props.onOrder(order === "asc" ? "desc" : "asc")}
          >
            <ArrowIcon className="turn-half" />
            {translate(order === "asc" ? "days.timeAsc" : "days.timeDesc")}
          </button>
        )}
      </div>
      <div className="dialog-body" ref={set_body}>
        <div ref={set_grid_node} className="masonry">
          {layout.map((column, c) => {
            const { parts, height } = column_parts(column, sizes, band);
            return (
              <div key={c} className="masonry-column" style={{ minHeight: height }}>
                {parts.flatMap((part) =>
                  part.kind === "spacer"
                    ? [<div key={"s" + part.from} className="masonry-spacer" aria-hidden style={{ height: part.height }} />]
                    : column.slice(part.from, part.to).map(render_cell),
                )}
              </div>
            );
          })}
        </div>
      </div>
      {picking && (
        <p className="pick-hint caption">
          {picked.length >= 2
            ? translate("days.compareCount", { count: picked.length })
            : translate("days.compareHint")}
        </p>
      )}
      <div className="dialog-actions">
        <button type="button" className="btn" autoFocus onClick={props.onClose}>
          {translate("actions.close")}
        </button>
        {picking && (
          <button
            type="button"
            className="btn"
            onClick={() => {
              set_picking(false);
              set_picks(new Set());
            }}
          >
            {translate("confirm.cancel")}
          </button>
        )}
        <button type="button" className="btn primary" disabled={picking && picked.length < 2} onClick={compare}>
          {translate("compare.open")}
        </button>
      </div>
    </DialogFrame>
  );
}

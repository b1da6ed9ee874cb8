// The masonry layout of a grid of photos: as many 150-pixel columns as fit,
// each photo in the column that is shortest so far. Heights are counted in
// column widths, so the layout depends on the grid's width only through the
// number of columns.

import type { Photo } from "../lib/core_types";

const COLUMN = 150;
const GAP = 11.2;
/** The name line under a picture and the gap below it, in column widths. */
const CAPTION_SHARE = 0.16;

export function column_count(width: number): number {
  return Math.max(2, Math.floor((width + GAP) / (COLUMN + GAP)));
}

/** Width over height: the measured ratio when known, else the recorded size, else square. */
export function aspect_ratio(photo: Photo, measured?: ReadonlyMap<string, number>): number {
  const known = measured?.get(photo.path);
  if (known) return known;
  if (photo.width > 0 && photo.height > 0) return photo.width / photo.height;
  return 1;
}

export interface MasonryCell {
  /** The photo's position in the displayed list. */
  index: number;
  photo: Photo;
  ratio: number;
}

/** The photos of each column, top to bottom, in displayed order. */
export function place_masonry(
  photos: readonly Photo[],
  columns: number,
  measured?: ReadonlyMap<string, number>,
): MasonryCell[][] {
  const cells: MasonryCell[][] = Array.from({ length: columns }, () => []);
  const heights = new Array<number>(columns).fill(0);
  photos.forEach((photo, index) => {
    let lowest = 0;
    for (let c = 1; c < columns; c++) if (heights[c] < heights[lowest]) lowest = c;
    const ratio = aspect_ratio(photo, measured);
    cells[lowest].push({ index, photo, ratio });
    heights[lowest] += 1 / ratio + CAPTION_SHARE;
  });
  return cells;
}

/**
 * The ratio to record for a loaded picture, or null when the one in use
 * stands (within 0.01) or the picture has no size to go by.
 */
export function measured_ratio(natural_width: number, natural_height: number, in_use: number): number | null {
  if (natural_width <= 0 || natural_height <= 0) return null;
  const ratio = natural_width / natural_height;
  return Math.abs(ratio - in_use) > 0.01 ? ratio : null;
}

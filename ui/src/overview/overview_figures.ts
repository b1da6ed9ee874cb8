// The overview's figures, in one pass over the reply's photos: what the
// collection is made of, and the photos by format, device and year.

import type { RegroupResult } from "../lib/core_types";
import { given_up_indices, is_blurry } from "../send/kept_paths";

export interface BarRow {
  label: string;
  value: number;
}

export interface OverviewFigures {
  total: number;
  dupes: number;
  blurry: number;
  rest: number;
  formats: BarRow[];
  devices: BarRow[];
  years: BarRow[];
}

/**
 * The five largest counts, then one row with the sum of all others when they
 * add up to more than 0. Equal counts keep the order in which their value
 * first occurred (a Map iterates in insertion order, and the sort is stable).
 */
export function top_five(counts: ReadonlyMap<string, number>, other_label: string): BarRow[] {
  const rows = [...counts].map(([label, value]) => ({ label, value })).sort((a, b) => b.value - a.value);
  const kept = rows.slice(0, 5);
  const others = rows.slice(5).reduce((sum, row) => sum + row.value, 0);
  if (others > 0) kept.push({ label: other_label, value: others });
  return kept;
}

function count(counts: Map<string, number>, key: string): void {
  counts.set(key, (counts.get(key) ?? 0) + 1);
}

export function overview_figures(
  view: Pick<RegroupResult, "photos" | "groups"> | null,
  blur_threshold: number,
  other_label: string,
): OverviewFigures {
  const photos = view?.photos ?? [];
  const duplicates = given_up_indices(view?.groups ?? []);
  let blurry = 0;
  const formats = new Map<string, number>();
  const devices = new Map<string, number>();
  const years = new Map<string, number>();
  photos.forEach((photo, index) => {
    if (!duplicates.has(index) && is_blurry(photo, blur_threshold)) blurry += 1;
    count(formats, photo.format || "?");
    if (photo.device) count(devices, photo.device);
    if (photo.taken) count(years, String(new Date(photo.taken * 1000).getFullYear()));
  });
  const total = photos.length;
  const dupes = duplicates.size;
  return {
    total,
    dupes,
    blurry,
    rest: Math.max(0, total - dupes - blurry),
    formats: top_five(formats, other_label),
    devices: top_five(devices, other_label),
    years: [...years]
      .sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0))
      .map(([label, value]) => ({ label, value })),
  };
}

export interface DonutArc {
  key: string;
  colour: string;
  /** stroke-dasharray: the slice drawn, then the rest of the circle blank. */
  dash_array: string;
  /** stroke-dashoffset: minus the lengths of the slices before it. */
  dash_offset: number;
}

export const DONUT_RADIUS = 52;
const CIRCUMFERENCE = 2 * Math.PI * DONUT_RADIUS;

/**
 * One circle per slice with a count, clockwise from 12 o'clock (the circles
 * are turned -90°), each ending 2 units short of the next.
 */
export function donut_arcs(slices: readonly { key: string; count: number; colour: string }[], total: number): DonutArc[] {
  const arcs: DonutArc[] = [];
  let before = 0;
  for (const slice of slices) {
    const length = (slice.count / total) * CIRCUMFERENCE;
    const dash = Math.max(0, length - 2);
    if (slice.count > 0)
      arcs.push({ key: slice.key, colour: slice.colour, dash_array: `${dash} ${CIRCUMFERENCE - dash}`, dash_offset: -before });
    before += length;
  }
  return arcs;
}

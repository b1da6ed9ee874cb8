// The overview's figures: what the collection is made of, and the photos by
// format, device and year. The counts by format, device and year depend on
// the photo list alone and are taken once per list (a regroup that only
// moves the groups hands the same list on); what depends on the groups and
// the blur threshold is one quick pass.

import type { Photo, RegroupResult } from "../lib/core_types";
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

/**
 * Reads the local calendar year of times in seconds. Telling a local date
 * from a time is the costly part of counting by year, and a collection's
 * photos come in long runs of one year: the bounds of the last year read are
 * kept, and a time within them needs no date at all.
 */
export function year_reader(): (seconds: number) => number {
  let from = Infinity;
  let to = -Infinity;
  let year = 0;
  const start_of = (y: number) => {
    const date = new Date(0);
    // setFullYear, not the constructor, which reads years 0-99 as 1900-1999.
    date.setFullYear(y, 0, 1);
    date.setHours(0, 0, 0, 0);
    return date.getTime() / 1000;
  };
  return (seconds) => {
    if (seconds >= from && seconds < to) return year;
    year = new Date(seconds * 1000).getFullYear();
    from = start_of(year);
    to = start_of(year + 1);
    return year;
  };
}

interface PhotoCounts {
  formats: Map<string, number>;
  devices: Map<string, number>;
  years: Map<number, number>;
}

function count_photos(photos: readonly Photo[]): PhotoCounts {
  const formats = new Map<string, number>();
  const devices = new Map<string, number>();
  const years = new Map<number, number>();
  const year_of = year_reader();
  for (const photo of photos) {
    const format = photo.format || "?";
    formats.set(format, (formats.get(format) ?? 0) + 1);
    if (photo.device) devices.set(photo.device, (devices.get(photo.device) ?? 0) + 1);
    if (photo.taken) {
      const year = year_of(photo.taken);
      years.set(year, (years.get(year) ?? 0) + 1);
    }
  }
  return { formats, devices, years };
}

// A reply's photo list is never changed in place.
const counts_cache = new WeakMap<readonly Photo[], PhotoCounts>();

function photo_counts(photos: readonly Photo[]): PhotoCounts {
  let counts = counts_cache.get(photos);
  if (!counts) counts_cache.set(photos, (counts = count_photos(photos)));
  return counts;
}

export function overview_figures(
  view: Pick<RegroupResult, "photos" | "groups"> | null,
  blur_threshold: number,
  other_label: string,
): OverviewFigures {
  const photos = view?.photos ?? [];
  const duplicates = given_up_indices(view?.groups ?? []);
  let blurry = 0;
  photos.forEach((photo, index) => {
    if (!duplicates.has(index) && is_blurry(photo, blur_threshold)) blurry += 1;
  });
  const counts = photo_counts(photos);
  const total = photos.length;
  const dupes = duplicates.size;
  return {
    total,
    dupes,
    blurry,
    rest: Math.max(0, total - dupes - blurry),
    formats: top_five(counts.formats, other_label),
    devices: top_five(counts.devices, other_label),
    years: [...counts.years]
      .sort(([a], [b]) => a - b)
      .map(([year, value]) => ({ label: String(year), value })),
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

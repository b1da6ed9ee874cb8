// The day list of the gallery (the scan's days merged with the pictures
// folder's) and the time order of one day's photos.

import { translate } from "../i18n";
import { day_key } from "../lib/day_key";
import { format_day_title } from "../lib/format";
import type { DayRecord, Photo } from "../lib/core_types";

export type Direction = "asc" | "desc";

export interface DayEntry {
  key: string;
  covers: string[];
  /** The scan's day, or null when only the pictures folder has photos that day. */
  scan: DayRecord | null;
  library_count: number;
}

/** One entry per day of either list, in date order ("%Y-%m-%d" keys sort as text). */
export function merge_day_lists(
  scan_days: readonly DayRecord[],
  library_days: readonly DayRecord[],
  direction: Direction,
): DayEntry[] {
  const scan = new Map(scan_days.map((day) => [day.key, day]));
  const library = new Map(library_days.map((day) => [day.key, day]));
  const keys = [...new Set([...scan.keys(), ...library.keys()])].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
  if (direction === "desc") keys.reverse();
  return keys.map((key) => {
    const own = scan.get(key) ?? null;
    const theirs = library.get(key) ?? null;
    const covers =
      own && theirs ? [...own.covers.slice(0, 2), ...theirs.covers.slice(0, 2)] : (own ?? theirs)!.covers.slice(0, 4);
    return { key, covers, scan: own, library_count: theirs?.count ?? 0 };
  });
}

/** A day's title on its card and over its grid; the day of undated photos has the empty key. */
export function day_title(key: string, locale: string): string {
  return key ? format_day_title(key, locale) : translate("days.undated");
}

/** A file name without its extension; a leading dot alone does not start one. */
function stem(name: string): string {
  const dot = name.lastIndexOf(".");
  return dot > 0 ? name.slice(0, dot) : name;
}

let collator: Intl.Collator | null = null;

/**
 * A day's photos in the order they were taken. Photos of the same second
 * follow their names with numbers read as numbers (IMG_2 before IMG_10),
 * then their paths; "desc" reverses all of it.
 */
export function sort_by_time(photos: readonly Photo[], direction: Direction): Photo[] {
  collator ??= new Intl.Collator(undefined, { numeric: true });
  const sign = direction === "desc" ? -1 : 1;
  return [...photos].sort((a, b) => {
    const order =
      a.taken - b.taken ||
      collator!.compare(stem(a.name), stem(b.name)) ||
      (a.path < b.path ? -1 : a.path > b.path ? 1 : 0);
    return sign * order;
  });
}

/**
 * The photos a day's grid opens with: the reply's photos of that local day in
 * the reply's order, then the pictures folder's photos of that day that are
 * not already among them.
 */
export function day_grid_photos(photos: readonly Photo[], key: string, library: readonly Photo[] = []): Photo[] {
  const own = photos.filter((photo) => day_key(photo.taken) === key);
  const seen = new Set(own.map((photo) => photo.path));
  return [...own, ...library.filter((photo) => !seen.has(photo.path))];
}

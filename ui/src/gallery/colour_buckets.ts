// Grouping by dominant colour: the nine buckets of the hue circle, the order
// of a bucket's photos round that circle, and its cover pictures.

import type { Colour, Photo } from "../lib/core_types";
import { thumb_or_preview } from "../lib/thumb_or_preview";

export type BucketKey =
  | "red"
  | "orange"
  | "yellow"
  | "green"
  | "turquoise"
  | "blue"
  | "violet"
  | "magenta"
  | "unknown";

/**
 * The buckets in display order, each with the hue it ends before. Magenta
 * wraps round 360 and so ends at 377.75: hues below 17.75 are read as that
 * hue plus 360 before the table is searched.
 */
export const COLOUR_BUCKETS: readonly { key: BucketKey; upper: number | null; swatch: string }[] = [
  { key: "red", upper: 49, swatch: "#DC2828" },
  { key: "orange", upper: 78.5, swatch: "#E6821E" },
  { key: "yellow", upper: 106.75, swatch: "#EBCD28" },
  { key: "green", upper: 165.6, swatch: "#28AA46" },
  { key: "turquoise", upper: 206.5, swatch: "#1EB4AA" },
  { key: "blue", upper: 301, swatch: "#285AC8" },
  { key: "violet", upper: 320.75, swatch: "#783CBE" },
  { key: "magenta", upper: 377.75, swatch: "#C83CBE" },
  { key: "unknown", upper: null, swatch: "#9A9A97" },
];

const WRAP = 377.75 - 360;

export function colour_bucket(colour: Colour | null | undefined): BucketKey {
  if (!colour) return "unknown";
  const hue = colour.hue < WRAP ? colour.hue + 360 : colour.hue;
  for (const bucket of COLOUR_BUCKETS) {
    if (bucket.upper !== null && bucket.upper > hue) return bucket.key;
  }
  return "magenta";
}

/**
 * A bucket's photos round the hue circle, starting just after its widest
 * empty stretch, so that a bucket that straddles 0° (magenta) still runs as
 * one sweep. Ties go to the wrap-around gap, then to the earliest gap.
 * Photos without a colour follow in their given order.
 */
export function order_by_hue_gap(photos: readonly Photo[]): Photo[] {
  const coloured = photos.filter((photo) => photo.colour);
  const plain = photos.filter((photo) => !photo.colour);
  if (coloured.length < 2) return [...coloured, ...plain];
  const hues = coloured.map((photo) => photo.colour!.hue).sort((a, b) => a - b);
  let gap = hues[0] + 360 - hues[hues.length - 1];
  let start = hues[0];
  for (let i = 1; i < hues.length; i++) {
    if (hues[i] - hues[i - 1] > gap) {
      gap = hues[i] - hues[i - 1];
      start = hues[i];
    }
  }
  const key = (photo: Photo) => (((photo.colour!.hue - start) % 360) + 360) % 360;
  // Array.prototype.sort is stable: equal keys keep the given order.
  return [...coloured.sort((a, b) => key(a) - key(b)), ...plain];
}

/**
 * Up to four covers of a bucket (photos in list order): from its best-covered
 * quarter, and at least its best four, spread over their time range.
 */
export function pick_colour_covers(photos: readonly Photo[]): string[] {
  const coverage = (photo: Photo) => photo.colour?.coverage ?? 0;
  const best = [...photos]
    .sort((a, b) => coverage(b) - coverage(a))
    .slice(0, Math.max(4, Math.ceil(photos.length / 4)))
    .sort((a, b) => a.taken - b.taken);
  const m = best.length;
  const chosen = m >= 4 ? [0, 1, 2, 3].map((i) => best[Math.floor((i * m) / 4)]) : best;
  return chosen.map(thumb_or_preview);
}

export interface ColourGroup {
  key: BucketKey;
  swatch: string;
  photos: Photo[];
  covers: string[];
  bytes: number;
}

/** The non-empty buckets in table order (red to magenta, then unknown). */
// Worked out once per photo list (a reply's list is never changed in place),
// not at every visit of the Gallery.
const groups_cache = new WeakMap<readonly Photo[], ColourGroup[]>();

/** group_by_colour, once per photo list. */
export function colour_groups_of(photos: readonly Photo[]): ColourGroup[] {
  let groups = groups_cache.get(photos);
  if (!groups) groups_cache.set(photos, (groups = group_by_colour(photos)));
  return groups;
}

export function group_by_colour(photos: readonly Photo[]): ColourGroup[] {
  const members = new Map<BucketKey, Photo[]>();
  for (const photo of photos) {
    const key = colour_bucket(photo.colour);
    let list = members.get(key);
    if (!list) members.set(key, (list = []));
    list.push(photo);
  }
  const groups: ColourGroup[] = [];
  for (const { key, swatch } of COLOUR_BUCKETS) {
    const list = members.get(key);
    if (!list) continue;
    groups.push({
      key,
      swatch,
      photos: key === "unknown" ? list : order_by_hue_gap(list),
      covers: pick_colour_covers(list),
      bytes: list.reduce((sum, photo) => sum + photo.size, 0),
    });
  }
  return groups;
}

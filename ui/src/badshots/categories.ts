// The bad-shot categories and the lists of the Bad Shot tab.
//
// A category is flagged when its score is present and at least 0.5; a
// flagged finding reads "High" from 0.75 on. A photo's place in the list is
// its worst score over all four categories, so under a chosen category the
// list is still ordered by the worst score, not by that category's.

import type { BadShot, Photo } from "../lib/core_types";

export const CATEGORIES = ["blur", "closedEyes", "underexposed", "overexposed"] as const;
export type Category = (typeof CATEGORIES)[number];
export type CategoryChoice = Category | "all";

const SCORE_FIELD: Record<Category, keyof BadShot> = {
  blur: "blur",
  closedEyes: "closed_eyes",
  underexposed: "underexposed",
  overexposed: "overexposed",
};

export const FLAG_AT = 0.5;
export const HIGH_AT = 0.75;

export function category_score(bad: BadShot | null | undefined, category: Category): number | undefined {
  const value = bad?.[SCORE_FIELD[category]];
  return typeof value === "number" && Number.isFinite(value) ? value : undefined;
}

export function flagged(bad: BadShot | null | undefined, category: Category): boolean {
  const score = category_score(bad, category);
  return score !== undefined && score >= FLAG_AT;
}

export function flagged_categories(bad: BadShot | null | undefined): Category[] {
  return CATEGORIES.filter((category) => flagged(bad, category));
}

export function is_bad_shot(photo: Pick<Photo, "bad_shot">): boolean {
  return CATEGORIES.some((category) => flagged(photo.bad_shot, category));
}

export function worst_score(bad: BadShot | null | undefined): number {
  let worst = 0;
  for (const category of CATEGORIES) worst = Math.max(worst, category_score(bad, category) ?? 0);
  return worst;
}

export function count_bad_shots(photos: readonly Photo[]): number {
  return badshot_lists_of(photos).counts.all;
}

export interface BadShotEntry {
  photo: Photo;
  index: number;
}

export interface BadShotLists {
  /** Every bad shot, worst score first; ties keep the reply's order. */
  sorted: BadShotEntry[];
  counts: Record<CategoryChoice, number>;
}

export function build_badshot_lists(photos: readonly Photo[]): BadShotLists {
  const entries: Array<BadShotEntry & { worst: number }> = [];
  photos.forEach((photo, index) => {
    if (is_bad_shot(photo)) entries.push({ photo, index, worst: worst_score(photo.bad_shot) });
  });
  entries.sort((a, b) => b.worst - a.worst);
  const counts: Record<CategoryChoice, number> = { all: entries.length, blur: 0, closedEyes: 0, underexposed: 0, overexposed: 0 };
  for (const entry of entries) for (const category of flagged_categories(entry.photo.bad_shot)) counts[category] += 1;
  return { sorted: entries.map(({ photo, index }) => ({ photo, index })), counts };
}

// A reply's photo list is never changed in place, and a regroup that only
// moves the groups hands the same list on: the lists are worked out once
// per photo list, not at every slider step or every visit of the tab.
const lists_cache = new WeakMap<readonly Photo[], BadShotLists>();

/** build_badshot_lists, once per photo list. */
export function badshot_lists_of(photos: readonly Photo[]): BadShotLists {
  let lists = lists_cache.get(photos);
  if (!lists) lists_cache.set(photos, (lists = build_badshot_lists(photos)));
  return lists;
}

export function shown_list(lists: BadShotLists, choice: CategoryChoice): BadShotEntry[] {
  if (choice === "all") return lists.sorted;
  return lists.sorted.filter((entry) => flagged(entry.photo.bad_shot, choice));
}

export type FindingDetail =
  | { kind: "faces"; count: number; percent: number }
  | { kind: "confidence"; level: "high" | "medium" };

export interface Finding {
  category: Category;
  detail: FindingDetail;
}

/** The findings panel's lines: one per flagged category, in table order. */
export function findings(bad: BadShot | null | undefined): Finding[] {
  return flagged_categories(bad).map((category) => {
    const score = category_score(bad, category)!;
    if (category === "closedEyes" && typeof bad?.faces_closed === "number" && bad.faces_closed > 0) {
      return { category, detail: { kind: "faces", count: bad.faces_closed, percent: Math.round(score * 100) } };
    }
    return { category, detail: { kind: "confidence", level: score >= HIGH_AT ? "high" : "medium" } };
  });
}

// How many member buttons the Duplicates list puts in the document in one
// drawing while it scrolls. Each new member costs the web view its layout,
// painting and fresh memory in the frame that draws it; a fast scroll past
// several full cards would pay for all of them in one frame. So the members
// of cards that come into the band are filled in over the next frames,
// nearest the viewport first, a bounded number per frame. A card not yet
// filled keeps its height: its member rows stand as one spacer until then.

import type { RowRange } from "../components/windowing";

/** New member buttons per drawing, at most. */
export const MEMBERS_PER_FRAME = 12;

export interface FillCard {
  /** The card's identity across drawings (its group object). */
  key: object;
  /** The member rows the card would draw with no bound. */
  wanted: RowRange;
  columns: number;
  members: number;
  /** Drawn as wanted at once, outside the bound (the keyboard cursor's card). */
  whole?: boolean;
}

/** The member buttons that rows [from, to) of a card hold. */
function members_in(range: RowRange, columns: number, members: number): number {
  if (range.to <= range.from) return 0;
  return Math.max(0, Math.min(members, range.to * columns) - range.from * columns);
}

/**
 * The rows each card draws now, given the rows it drew in the last drawing
 * (`before`; none for a card that just came in): rows still wanted that are
 * already in the document cost nothing and are kept; the others are added
 * while `budget` members last, in the cards' order (nearest the viewport
 * first). `short` says whether some card drew fewer rows than it wanted.
 */
export function fill_rows(
  cards: readonly FillCard[],
  before: ReadonlyMap<object, RowRange>,
  budget: number,
): { rows: RowRange[]; short: boolean } {
  let left = budget;
  let short = false;
  const rows = cards.map(({ key, wanted, columns, members, whole }) => {
    if (whole) return wanted;
    const drawn = before.get(key);
    // The rows already drawn that are still wanted: one range, as both are.
    const from = Math.max(wanted.from, drawn?.from ?? wanted.from);
    const to = Math.min(wanted.to, drawn?.to ?? wanted.from);
    const kept = to > from ? { from, to } : { from: wanted.from, to: wanted.from };
    const extra = members_in(wanted, columns, members) - members_in(kept, columns, members);
    if (extra <= left) {
      left -= extra;
      return wanted;
    }
    short = true;
    // Grow the kept rows downwards, then upwards, while whole rows fit.
    const grown = { ...kept };
    while (grown.to < wanted.to && members_in({ from: grown.to, to: grown.to + 1 }, columns, members) <= left) {
      left -= members_in({ from: grown.to, to: grown.to + 1 }, columns, members);
      grown.to += 1;
    }
    while (grown.from > wanted.from && members_in({ from: grown.from - 1, to: grown.from }, columns, members) <= left) {
      left -= members_in({ from: grown.from - 1, to: grown.from }, columns, members);
      grown.from -= 1;
    }
    left = 0;
    return grown;
  });
  return { rows, short };
}

/** The rows each card drew in the last drawing, and for which reply (its groups). */
export class DrawnRows {
  before: ReadonlyMap<object, RowRange> = new Map();
  groups: unknown = null;

  /** Whether a drawing of `groups` is bounded: the list already drew this reply. */
  bounded(groups: unknown): boolean {
    return this.groups === groups && this.before.size > 0;
  }

  drew(groups: unknown, rows: ReadonlyMap<object, RowRange>) {
    this.groups = groups;
    this.before = rows;
  }
}

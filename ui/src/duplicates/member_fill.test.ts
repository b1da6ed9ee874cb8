import { describe, expect, it } from "vitest";
import { type FillCard, fill_rows } from "./member_fill";

// Three columns: a card of 10 members has rows of 3, 3, 3 and 1.
const a = {};
const b = {};
const c = {};
const card = (key: object, from: number, to: number, members = 10): FillCard => ({ key, wanted: { from, to }, columns: 3, members });

describe("fill_rows", () => {
  it.each([
    {
      name: "everything fits: all wanted rows",
      cards: [card(a, 0, 4), card(b, 0, 2, 6)],
      before: [],
      budget: 16,
      rows: [{ from: 0, to: 4 }, { from: 0, to: 2 }],
      short: false,
    },
    {
      name: "rows already drawn cost nothing",
      cards: [card(a, 0, 4), card(b, 0, 1, 3)],
      before: [[a, { from: 0, to: 4 }]],
      budget: 3,
      rows: [{ from: 0, to: 4 }, { from: 0, to: 1 }],
      short: false,
    },
    {
      name: "the first card over the budget gets the whole rows that fit; later cards none",
      cards: [card(a, 0, 4), card(b, 0, 4), card(c, 0, 1, 3)],
      before: [],
      budget: 14,
      rows: [{ from: 0, to: 4 }, { from: 0, to: 1 }, { from: 0, to: 0 }],
      short: true,
    },
    {
      name: "a card already drawn in part grows downwards, then upwards",
      cards: [card(a, 1, 4)],
      before: [[a, { from: 2, to: 3 }]],
      budget: 4,
      rows: [{ from: 1, to: 4 }],
      short: false,
    },
    {
      name: "growth stops at a row that does not fit; the last row holds one member",
      cards: [card(a, 0, 4)],
      before: [[a, { from: 1, to: 2 }]],
      budget: 4,
      rows: [{ from: 1, to: 4 }],
      short: true,
    },
    {
      name: "the keyboard cursor's card is drawn whole outside the budget",
      cards: [{ ...card(a, 0, 4), whole: true }, card(b, 0, 1, 3)],
      before: [],
      budget: 3,
      rows: [{ from: 0, to: 4 }, { from: 0, to: 1 }],
      short: false,
    },
    {
      name: "rows drawn before that are no longer wanted do not count",
      cards: [card(a, 2, 4)],
      before: [[a, { from: 0, to: 2 }]],
      budget: 3,
      rows: [{ from: 2, to: 3 }],
      short: true,
    },
  ])("$name", ({ cards, before, budget, rows, short }) => {
    const result = fill_rows(cards, new Map(before as [object, { from: number; to: number }][]), budget);
    expect(result.rows).toEqual(rows);
    expect(result.short).toBe(short);
  });
});

// The sizes a group card is made of, so that the height of a card that is
// not in the document can be told from its member count alone: its frame
// (label, foot, padding) plus its rows of members, all of one height.

import { measure_grid } from "../components/use_grid_window";

export interface CardMetrics {
  /** Member columns of a card's grid. */
  columns: number;
  /** A row of members plus the grid's gap. */
  row_extent: number;
  /** The gap between two rows of members. */
  row_gap: number;
  /** From the card's top edge to its grid's top edge. */
  grid_top: number;
  /** The card's height less its grid's. */
  frame: number;
  /** The gap between two cards. */
  card_gap: number;
}

/** A first guess before any card has been measured, for a list `width` pixels wide. */
export function guessed_metrics(width: number): CardMetrics {
  const column = 240;
  const row_gap = 11.2;
  const columns = Math.max(1, Math.floor((width - 32 + row_gap) / (column + row_gap)));
  const cell = (width - 32 - row_gap * (columns - 1)) / columns;
  return { columns, row_extent: (cell - 14) * 0.75 + 60 + row_gap, row_gap, grid_top: 40, frame: 110, card_gap: 17.6 };
}

export function member_rows(members: number, columns: number): number {
  return Math.ceil(members / Math.max(1, columns));
}

/** The height of a card of `members` members. */
export function card_height(members: number, metrics: CardMetrics): number {
  const rows = member_rows(members, metrics.columns);
  return metrics.frame + (rows > 0 ? rows * metrics.row_extent - metrics.row_gap : 0);
}

/** The sizes read from a card in the document, or null when it holds no member. */
export function measure_card(card: HTMLElement, card_gap: number): CardMetrics | null {
  const grid = card.querySelector<HTMLElement>(".grid-members");
  const cells = grid && measure_grid(grid, grid.querySelector<HTMLElement>(".member"));
  if (!grid || !cells) return null;
  const card_box = card.getBoundingClientRect();
  const grid_box = grid.getBoundingClientRect();
  return {
    columns: cells.columns,
    row_extent: cells.extent,
    row_gap: cells.gap,
    grid_top: grid_box.top - card_box.top,
    frame: card_box.height - grid_box.height,
    card_gap,
  };
}

// Which members of a group card are drawn: the rows near the viewport (the
// list says which) and the keyboard cursor's row; spacers stand in for the
// other rows. The list and the card both work it out from the same figures.

import { drawn_places } from "../components/element_slots";
import { type Segment, grid_positions, list_height, segments } from "../components/windowing";

export interface MemberRows {
  /** Members in the group. */
  count: number;
  /** The member under the keyboard cursor, if in this group. */
  cursor: number | null;
  columns: number;
  rowExtent: number;
  rowGap: number;
  /** The rows drawn, [rowFrom, rowTo). */
  rowFrom: number;
  rowTo: number;
}

/** The member rows drawn, the spacers standing in for the others, and the height of all the rows. */
export function member_segments({ count, cursor, columns, rowExtent, rowGap, rowFrom, rowTo }: MemberRows) {
  const rows = Math.ceil(count / Math.max(1, columns));
  const drawn = [{ from: rowFrom, to: rowTo }];
  if (cursor !== null) {
    const row = Math.floor(cursor / Math.max(1, columns));
    drawn.push({ from: row, to: row + 1 });
  }
  const positions = grid_positions(rows, rowExtent, rowGap);
  return { parts: segments(positions, drawn), height: list_height(positions) };
}

/** The members that the drawn rows hold. */
export function drawn_members(parts: readonly Segment[], columns: number, count: number): number[] {
  const members: number[] = [];
  for (const row of drawn_places(parts)) {
    for (let pos = row * columns; pos < Math.min((row + 1) * columns, count); ++pos) members.push(pos);
  }
  return members;
}

// The keyboard cursor of the Duplicates tab, as a pure step: a key and the
// stored cursor in, what to do out. The listener (in the results frame)
// decides whether a key may reach this at all (no dialog open, focus on the
// page body or a group card) and carries out the action.
//
// The cursor is a group index and a position; it survives regroups, so it
// may point at a group that is gone or past the end of a smaller group. A
// stale position is clamped to the group's last member, so Enter, Space and
// "t" never act on a member outside the group.

export interface Cursor {
  group: number;
  pos: number;
}

export type CursorAction =
  | { kind: "move"; cursor: Cursor }
  | { kind: "keep"; cursor: Cursor }
  | { kind: "trash"; cursor: Cursor }
  | { kind: "clear" };

interface GroupLike {
  indices: readonly number[];
}

export function cursor_key(
  key: string,
  stored: Cursor | null,
  order: readonly number[],
  groups: readonly GroupLike[],
): CursorAction | null {
  if (order.length === 0) return null;
  if (key === "Escape") return { kind: "clear" };
  const current = stored ?? { group: order[0], pos: 0 };
  const place = order.indexOf(current.group);
  const live = place >= 0 && current.group < groups.length;
  const members = live ? groups[current.group].indices.length : 0;
  const pos = live ? Math.max(0, Math.min(current.pos, members - 1)) : current.pos;

  switch (key) {
    case "ArrowRight":
      return { kind: "move", cursor: live ? { group: current.group, pos: Math.min(pos + 1, members - 1) } : current };
    case "ArrowLeft":
      return { kind: "move", cursor: live ? { group: current.group, pos: Math.max(pos - 1, 0) } : current };
    case "ArrowDown": {
      const from = live ? place : 0;
      return { kind: "move", cursor: { group: order[Math.min(from + 1, order.length - 1)], pos: 0 } };
    }
    case "ArrowUp": {
      const from = live ? place : 0;
      return { kind: "move", cursor: { group: order[Math.max(from - 1, 0)], pos: 0 } };
    }
    case "Enter":
    case " ":
      return live ? { kind: "keep", cursor: { group: current.group, pos } } : { kind: "move", cursor: current };
    case "t":
    case "T":
      return live ? { kind: "trash", cursor: { group: current.group, pos } } : { kind: "move", cursor: current };
    default:
      return null;
  }
}

/** The minimum number of cards drawn: the cursor's group and the 12 after it. */
export function cursor_minimum(cursor: Cursor | null, order: readonly number[]): number {
  const place = cursor ? order.indexOf(cursor.group) : -1;
  return place >= 0 ? place + 1 + 12 : 12;
}

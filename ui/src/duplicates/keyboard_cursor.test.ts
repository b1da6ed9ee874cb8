import { describe, expect, it } from "vitest";
import { cursor_key, cursor_minimum } from "./keyboard_cursor";

// Display order 2, 0, 1; group sizes 3, 2, 4.
const groups = [{ indices: [0, 1, 2] }, { indices: [3, 4] }, { indices: [5, 6, 7, 8] }];
const order = [2, 0, 1];

describe("cursor_key", () => {
  it.each([
    // No cursor: starts on the first displayed group at position 0.
    ["Enter", null, { kind: "keep", cursor: { group: 2, pos: 0 } }],
    [" ", null, { kind: "keep", cursor: { group: 2, pos: 0 } }],
    ["ArrowRight", null, { kind: "move", cursor: { group: 2, pos: 1 } }],
    ["ArrowRight", { group: 1, pos: 1 }, { kind: "move", cursor: { group: 1, pos: 1 } }],
    ["ArrowLeft", { group: 0, pos: 0 }, { kind: "move", cursor: { group: 0, pos: 0 } }],
    ["ArrowDown", { group: 2, pos: 3 }, { kind: "move", cursor: { group: 0, pos: 0 } }],
    ["ArrowDown", { group: 1, pos: 1 }, { kind: "move", cursor: { group: 1, pos: 0 } }],
    ["ArrowUp", { group: 2, pos: 2 }, { kind: "move", cursor: { group: 2, pos: 0 } }],
    ["t", { group: 0, pos: 2 }, { kind: "trash", cursor: { group: 0, pos: 2 } }],
    ["T", null, { kind: "trash", cursor: { group: 2, pos: 0 } }],
    ["Escape", { group: 0, pos: 1 }, { kind: "clear" }],
    ["x", { group: 0, pos: 1 }, null],
    // A stale position is clamped to the group's last member.
    ["Enter", { group: 1, pos: 5 }, { kind: "keep", cursor: { group: 1, pos: 1 } }],
    // A group that no longer exists: Down and Up act from the first displayed group; the rest show nothing new.
    ["ArrowDown", { group: 9, pos: 0 }, { kind: "move", cursor: { group: 0, pos: 0 } }],
    ["ArrowUp", { group: 9, pos: 0 }, { kind: "move", cursor: { group: 2, pos: 0 } }],
    ["Enter", { group: 9, pos: 0 }, { kind: "move", cursor: { group: 9, pos: 0 } }],
    ["t", { group: 9, pos: 0 }, { kind: "move", cursor: { group: 9, pos: 0 } }],
  ] as const)("%s from %j", (key, cursor, expected) => {
    expect(cursor_key(key, cursor, order, groups)).toEqual(expected);
  });

  it("does nothing without groups", () => {
    expect(cursor_key("Enter", null, [], [])).toBeNull();
  });

  it("keeps the cursor's group and the 12 after it drawn", () => {
    const long = Array.from({ length: 200 }, (_, i) => i);
    expect(cursor_minimum({ group: 99, pos: 0 }, long)).toBe(112);
    expect(cursor_minimum(null, long)).toBe(12);
    expect(cursor_minimum({ group: 500, pos: 0 }, long)).toBe(12);
  });
});

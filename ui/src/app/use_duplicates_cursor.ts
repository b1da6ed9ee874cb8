// The keyboard cursor of the Duplicates tab: one key-down listener on the
// whole page, active while the results show that tab with groups. It stays
// out of the way of every dialog and of focused controls: it acts only when
// the focus is on the page itself or inside a group card, so Enter and Space
// on any other button keep their own meaning and the arrow keys move a
// focused slider.

import { useEffect, useState } from "react";
import { any_dialog_open } from "../lib/dialog_stack";
import { cursor_key } from "../duplicates/keyboard_cursor";
import type { ShellFlows } from "./shell_flows";
import type { ShellStore } from "./shell_state";

function focus_allows_cursor(): boolean {
  const focused = document.activeElement;
  if (!focused || focused === document.body || focused === document.documentElement) return true;
  return focused.closest(".group-card") !== null;
}

/** Installs the listener; gives whether the last cursor move came from a held-down key. */
export function useDuplicatesCursor(store: ShellStore, flows: ShellFlows, order: number[]): boolean {
  const [repeat, set_repeat] = useState(false);
  useEffect(() => {
    const on_key = (event: KeyboardEvent) => {
      if (event.ctrlKey || event.metaKey || event.altKey) return;
      const state = store.get();
      const result = state.result;
      if (state.view !== "results" || state.tab !== "duplicates" || !result || result.groups.length === 0) return;
      if (state.results_viewer || state.compare_group !== null || state.trash_request || state.empty_trash_open) return;
      if (any_dialog_open() || !focus_allows_cursor()) return;
      const action = cursor_key(event.key, state.cursor, order, result.groups);
      if (!action) return;
      if (action.kind === "clear") {
        store.set({ cursor: null });
        return;
      }
      event.preventDefault();
      set_repeat(event.repeat);
      store.set({ cursor: action.cursor });
      if (action.kind === "keep") flows.keep(action.cursor.group, action.cursor.pos);
      else if (action.kind === "trash") flows.trash_group(action.cursor.group);
    };
    window.addEventListener("keydown", on_key);
    return () => window.removeEventListener("keydown", on_key);
  }, [store, flows, order]);
  return repeat;
}

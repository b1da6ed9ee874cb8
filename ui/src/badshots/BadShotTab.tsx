// The Bad Shot tab: category chips, selection, and the move of the selected
// photos to the trash. The grid reaches 120 cells further each time the user
// nears its end, and of those only the rows near the viewport are drawn.

import { memo, useCallback, useLayoutEffect, useMemo, useRef, useState } from "react";
import { translate } from "../i18n";
import type { Photo, RegroupResult } from "../lib/core_types";
import { has_file } from "../lib/photo_file";
import { thumb_or_preview } from "../lib/thumb_or_preview";
import { file_src } from "../transport";
import { ExpandControl } from "../components/ExpandControl";
import { useIncrementalList } from "../components/incremental_list";
import { useGridWindow } from "../components/use_grid_window";
import { grid_window_cells } from "../components/grid_window_cells";
import { type BadShotEntry, CATEGORIES, type CategoryChoice, badshot_lists_of, flagged_categories, shown_list } from "./categories";
import { CategoryIcon } from "./icons";
import "./badshots.css";

export interface BadShotActions {
  toggle: (index: number) => void;
  select_all: (indices: number[]) => void;
  clear: () => void;
  trash: () => void;
  expand: (indices: number[], position: number) => void;
}

export interface BadShotTabProps {
  view: RegroupResult;
  selection: number[];
  actions: BadShotActions;
}

export const CELL_STEP = 120;

interface CellProps {
  photo: Photo;
  index: number;
  place: number;
  selected: boolean;
  on_toggle: (index: number) => void;
  on_expand: (place: number) => void;
}

const BadShotCell = memo(function BadShotCell({ photo, index, place, selected, on_toggle, on_expand }: CellProps) {
  const categories = flagged_categories(photo.bad_shot);
  const labels = categories.map((category) => translate("badshot." + category));
  return (
    <button
      type="button"
      className={selected ? "badshot-cell selected" : "badshot-cell"}
      aria-pressed={selected}
      aria-disabled={has_file(photo) ? undefined : true}
      title={`${photo.name} — ${labels.join(", ")}`}
      onClick={() => on_toggle(index)}
    >
      <span className="picture cover">
        <img src={file_src(thumb_or_preview(photo))} alt={photo.name} loading="lazy" decoding="async" draggable={false} />
      </span>
      <span className="cell-badges">
        {categories.map((category, i) => (
          <span key={category} className="cell-badge" title={labels[i]}>
            <CategoryIcon category={category} size={13} />
          </span>
        ))}
      </span>
      {selected && <span className="cell-check">✓</span>}
      <ExpandControl onExpand={() => on_expand(place)} />
    </button>
  );
});

export function BadShotTab({ view, selection, actions }: BadShotTabProps) {
  const lists = badshot_lists_of(view.photos);
  const [choice, set_choice] = useState<CategoryChoice>("all");
  const shown = useMemo(() => shown_list(lists, choice), [lists, choice]);
  const list = useIncrementalList(shown.length, CELL_STEP);
  const selected = useMemo(() => new Set(selection), [selection]);
  // Selecting is for the trash: photos without their file here are shown, not selected.
  const selectable = useMemo(() => shown.filter((entry) => has_file(entry.photo)), [shown]);
  const [grid, set_grid] = useState<HTMLDivElement | null>(null);
  const window_of = useGridWindow(grid, list.shown, ".badshot-cell");

  // The cells' callbacks stay the same objects; expand reads the list in force at the click.
  const shown_ref = useRef<BadShotEntry[]>(shown);
  useLayoutEffect(() => {
    shown_ref.current = shown;
  });
  const on_expand = useCallback(
    (place: number) => actions.expand(shown_ref.current.map((entry) => entry.index), place),
    [actions],
  );
  const on_toggle = actions.toggle;

  if (lists.sorted.length === 0) {
    return (
      <section className="badshot-tab">
        <h2 className="empty-title">{translate("badshot.none")}</h2>
      </section>
    );
  }

  const choose = (next: CategoryChoice) => {
    set_choice(next);
    list.reset();
  };

  return (
    <section className="badshot-tab">
      <div className="badshot-chips" role="tablist" aria-label={translate("badshot.tab")}>
        {(["all", ...CATEGORIES] as CategoryChoice[]).map((category) => (
          <button
            key={category}
            type="button"
            role="tab"
            className="chip"
            aria-selected={choice === category}
            disabled={lists.counts[category] === 0}
            onClick={() => choose(category)}
          >
            {category !== "all" && <CategoryIcon category={category} />}
            {translate("badshot." + category)}
            <span className="mono chip-count">{lists.counts[category]}</span>
          </button>
        ))}
      </div>
      <div className="badshot-actions">
        <button
          type="button"
          className="btn small"
          disabled={selectable.length === 0}
          onClick={() => actions.select_all(selectable.map((entry) => entry.index))}
        >
          {translate("blur.selectAll")}
        </button>
        {selection.length > 0 && (
          <button type="button" className="btn small quiet" onClick={actions.clear}>
            {translate("blur.clear")}
          </button>
        )}
        <span className="spacer" />
        <button type="button" className="btn small danger" disabled={selection.length === 0} onClick={actions.trash}>
          {translate("blur.trash", { count: selection.length })}
        </button>
      </div>
      <div className="grid-cells" ref={set_grid} style={{ minHeight: window_of.height }}>
        {grid_window_cells(window_of, shown, list.shown, (entry, place) => (
          <BadShotCell
            key={entry.photo.path}
            photo={entry.photo}
            index={entry.index}
            place={place}
            selected={selected.has(entry.index)}
            on_toggle={on_toggle}
            on_expand={on_expand}
          />
        ))}
      </div>
      {list.sentinel}
    </section>
  );
}

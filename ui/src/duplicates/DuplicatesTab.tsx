// The Duplicates tab: the similarity slider, the sort, and the group cards.
// The list reaches 24 cards further each time the user nears its end, and of
// the cards it has reached only those near the viewport are in the document
// (with the keyboard cursor's card); the others are spacers of their height.
// Within a large group's card, likewise, only the rows of members near the
// viewport are drawn.

import { type RefCallback, useEffect, useMemo, useState } from "react";
import { translate } from "../i18n";
import type { RegroupResult } from "../lib/core_types";
import { useIncrementalList } from "../components/incremental_list";
import { drawn_places, useElementSlots } from "../components/element_slots";
import { useScrollBand } from "../components/use_scroll_band";
import { type RowRange, grid_positions, list_height, rows_in_band, segments } from "../components/windowing";
import { SortArrowIcon } from "../components/icons";
import { type Cursor, cursor_minimum } from "./keyboard_cursor";
import { type SortDirection, similarity_percent } from "./order_groups";
import { type GroupActions, GroupCard } from "./GroupCard";
import { member_rows } from "./card_metrics";
import { useCardHeights } from "./use_card_heights";
import "./duplicates.css";

export interface DuplicatesTabProps {
  view: RegroupResult;
  order: number[];
  direction: SortDirection;
  kept: number[];
  threshold: number;
  cursor: Cursor | null;
  /** Whether the last cursor move came from a held-down key (scroll instantly). */
  cursorRepeat: boolean;
  lang: string;
  actions: GroupActions;
  onDirection: (direction: SortDirection) => void;
  onThreshold: (threshold: number) => void;
}

export const CARD_STEP = 24;
/** Cards drawn before the list knows where the viewport is. */
const FIRST_CARDS = 12;
/** Member rows a card draws before the list knows where the viewport is. */
const FIRST_ROWS = 4;

/**
 * The ref of a group's card. Cards are keyed by element slot, so an element
 * handed from a card that left the viewport to one that entered keeps its
 * key; a ref of its own for each group makes React hand the element to the
 * height reader again, which then reads it as the newly drawn card it is.
 */
function card_ref_for(refs: WeakMap<object, RefCallback<HTMLElement>>, watch: RefCallback<HTMLElement>, group: object) {
  let ref = refs.get(group);
  if (!ref) {
    ref = (card) => watch(card);
    refs.set(group, ref);
  }
  return ref;
}

export function DuplicatesTab(props: DuplicatesTabProps) {
  const { view, order, kept, cursor, lang, actions } = props;
  const minimum = useMemo(() => cursor_minimum(cursor, order), [cursor, order]);
  const list = useIncrementalList(order.length, CARD_STEP, minimum);
  const shown = list.shown;

  const [list_element, set_list_element] = useState<HTMLDivElement | null>(null);
  const band = useScrollBand(list_element);
  const { metrics, index, watch_card } = useCardHeights(list_element, order, view.groups, shown);
  const positions = index.positions(shown);
  const cursor_place = useMemo(() => (cursor ? order.indexOf(cursor.group) : -1), [cursor, order]);

  const drawn: RowRange[] = [band ? rows_in_band(positions, band.top, band.bottom) : { from: 0, to: FIRST_CARDS }];
  if (cursor_place >= 0) drawn.push({ from: cursor_place, to: cursor_place + 1 });
  const parts = segments(positions, drawn);
  const card_slots = useElementSlots(drawn_places(parts));
  const [card_refs] = useState(() => new WeakMap<object, RefCallback<HTMLElement>>());

  // Keep the cursor's member in sight: the least movement, instant while a key is held.
  useEffect(() => {
    if (!cursor) return;
    const node = document.querySelector("[data-cursor]");
    node?.scrollIntoView({ block: "nearest", inline: "nearest", behavior: props.cursorRepeat ? "auto" : "smooth" });
  }, [cursor, props.cursorRepeat]);

  // The member rows of the card at `place` to draw: those in the band (all of a small group's).
  const member_range = (place: number, members: number): RowRange => {
    const rows = member_rows(members, metrics.columns);
    if (rows <= FIRST_ROWS) return { from: 0, to: rows };
    if (!band) return { from: 0, to: FIRST_ROWS };
    const top = positions.top(place) + metrics.grid_top;
    return rows_in_band(grid_positions(rows, metrics.row_extent, metrics.row_gap), band.top - top, band.bottom - top);
  };

  return (
    <section className="duplicates-tab">
      <div className="dup-toolbar">
        <label className="dup-threshold">
          <span>{translate("dup.threshold")}</span>
          <input
            type="range"
            min={0}
            max={32}
            step={1}
            value={props.threshold}
            onChange={(event) => props.onThreshold(Number(event.target.value))}
          />
          <span className="mono dup-value">~{similarity_percent(props.threshold)} %</span>
        </label>
        <span className="spacer" />
        <button
          type="button"
          className={props.direction === "desc" ? "btn small quiet sort-button turned" : "btn small quiet sort-button"}
          title={translate("days.sortLabel")}
          onClick={() => props.onDirection(props.direction === "asc" ? "desc" : "asc")}
        >
          <SortArrowIcon />
          {translate(props.direction === "asc" ? "days.sortAsc" : "days.sortDesc")}
        </button>
      </div>

      {view.groups.length === 0 ? (
        <div className="empty-state">
          <h2>{translate("results.noneTitle")}</h2>
          <p>{translate("results.noneBody", { count: view.total_files })}</p>
        </div>
      ) : (
        <div className="group-list" ref={set_list_element} style={{ minHeight: list_height(positions) }}>
          {parts.flatMap((part) => {
            if (part.kind === "spacer") {
              return [<div key={"s" + part.from} className="list-spacer" aria-hidden style={{ height: part.height }} />];
            }
            return order.slice(part.from, part.to).map((g, offset) => {
              const place = part.from + offset;
              const group = view.groups[g];
              const rows = member_range(place, group.indices.length);
              return (
                <GroupCard
                  key={"c" + card_slots.get(place)}
                  ref={card_ref_for(card_refs, watch_card, group)}
                  group={group}
                  index={g}
                  number={place + 1}
                  total={view.groups.length}
                  photos={view.photos}
                  kept={kept[g] ?? group.suggested}
                  cursor={cursor && cursor.group === g ? cursor.pos : null}
                  lang={lang}
                  columns={metrics.columns}
                  rowExtent={metrics.row_extent}
                  rowGap={metrics.row_gap}
                  rowFrom={rows.from}
                  rowTo={rows.to}
                  actions={actions}
                />
              );
            });
          })}
          {list.sentinel}
        </div>
      )}
    </section>
  );
}

// The Duplicates tab: the similarity slider, the sort, and the group cards.
// The list reaches 24 cards further each time the user nears its end, and of
// the cards it has reached only those near the viewport are in the document
// (with the keyboard cursor's card); the others are spacers of their height.
// Within a large group's card, likewise, only the rows of members near the
// viewport are drawn.

import { useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { translate } from "../i18n";
import type { RegroupResult } from "../lib/core_types";
import { useIncrementalList } from "../components/incremental_list";
import { drawn_places, useElementSlots } from "../components/element_slots";
import { useScrollBand } from "../components/use_scroll_band";
import { type RowRange, grid_positions, list_height, list_positions, rows_in_band, segments } from "../components/windowing";
import { SortArrowIcon } from "../components/icons";
import { type Cursor, cursor_minimum } from "./keyboard_cursor";
import { type SortDirection, similarity_percent } from "./order_groups";
import { type GroupActions, GroupCard } from "./GroupCard";
import { type CardMetrics, card_height, guessed_metrics, measure_card, member_rows } from "./card_metrics";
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

/** Heights of cards measured in the document, by group index, for one reply and one column count. */
interface Measured {
  groups: unknown;
  columns: number;
  sizes: ReadonlyMap<number, number>;
}

/**
 * Whether two readings describe the same layout. The frame is left out: it
 * differs by a line between cards whose hints wrap differently, and each
 * drawn card's own height is kept anyway.
 */
function same_metrics(a: CardMetrics, b: CardMetrics): boolean {
  return (
    a.columns === b.columns &&
    Math.abs(a.row_extent - b.row_extent) < 0.5 &&
    Math.abs(a.grid_top - b.grid_top) < 0.5 &&
    Math.abs(a.card_gap - b.card_gap) < 0.5
  );
}

interface SizeSetters {
  set_width: (width: number) => void;
  set_learned: (metrics: CardMetrics) => void;
  set_measured: (measured: Measured) => void;
}

/** Reads the cards in `element` against the sizes the drawing assumed, and keeps the view where it was. */
function read_card_sizes(
  element: HTMLElement,
  assumed: { metrics: CardMetrics; sizes: ReadonlyMap<number, number> | null; groups: RegroupResult["groups"] },
  { set_width, set_learned, set_measured }: SizeSetters,
) {
  set_width(element.clientWidth);
  const cards = element.querySelectorAll<HTMLElement>(":scope > .group-card");
  if (cards.length === 0) return;
  const { metrics, sizes, groups } = assumed;
  const card_gap = parseFloat(getComputedStyle(element).rowGap) || 0;
  let now = metrics;
  for (const card of cards) {
    const fresh = measure_card(card, card_gap);
    if (fresh) {
      if (!same_metrics(fresh, metrics)) now = fresh;
      break;
    }
  }
  // Heights measured at another column count no longer hold.
  const next = new Map(now.columns === metrics.columns && sizes ? sizes : []);
  let changed = now !== metrics;
  let shift = 0;
  for (const card of cards) {
    const g = Number(card.dataset.group);
    const box = card.getBoundingClientRect();
    const used = sizes?.get(g) ?? card_height(groups[g]?.indices.length ?? 0, metrics);
    if (Math.abs(box.height - used) < 0.5) continue;
    next.set(g, box.height);
    changed = true;
    // Only a card wholly above the viewport moves what is in view. One that
    // reaches into it changed where it is drawn (its rows near the viewport,
    // its foot), and moving the view for it would take the view off the
    // member the user or the keyboard cursor brought into it.
    if (box.bottom <= 0) shift += box.height - used;
  }
  if (shift !== 0) window.scrollBy(0, shift);
  if (now !== metrics) set_learned(now);
  if (changed) set_measured({ groups, columns: now.columns, sizes: next });
}

export function DuplicatesTab(props: DuplicatesTabProps) {
  const { view, order, kept, cursor, lang, actions } = props;
  const minimum = useMemo(() => cursor_minimum(cursor, order), [cursor, order]);
  const list = useIncrementalList(order.length, CARD_STEP, minimum);
  const shown = list.shown;

  const [list_element, set_list_element] = useState<HTMLDivElement | null>(null);
  const band = useScrollBand(list_element);
  const [width, set_width] = useState(0);
  const [learned, set_learned] = useState<CardMetrics | null>(null);
  const metrics = learned ?? guessed_metrics(width || 900);
  const [measured, set_measured] = useState<Measured>({ groups: null, columns: 0, sizes: new Map() });
  const sizes = measured.groups === view.groups && measured.columns === metrics.columns ? measured.sizes : null;

  // The height of each card reached so far: measured where it has been drawn, else told from its members.
  const heights = useMemo(
    () =>
      order
        .slice(0, shown)
        .map((g) => sizes?.get(g) ?? card_height(view.groups[g]?.indices.length ?? 0, metrics)),
    [order, shown, view, sizes, metrics],
  );
  const positions = useMemo(() => list_positions(heights, metrics.card_gap), [heights, metrics.card_gap]);
  const cursor_place = useMemo(() => (cursor ? order.indexOf(cursor.group) : -1), [cursor, order]);

  const drawn: RowRange[] = [band ? rows_in_band(positions, band.top, band.bottom) : { from: 0, to: FIRST_CARDS }];
  if (cursor_place >= 0) drawn.push({ from: cursor_place, to: cursor_place + 1 });
  const parts = segments(positions, drawn);
  const card_slots = useElementSlots(drawn_places(parts));

  // What the size readings below compare with: the sizes this drawing assumed.
  const assumed = useRef({ metrics, sizes, groups: view.groups });
  useLayoutEffect(() => {
    assumed.current = { metrics, sizes, groups: view.groups };
  });

  // Whenever the list changes size (cards drawn, a kept choice changing a
  // hint, a new width), read the sizes of the cards in the document. A card
  // above the viewport whose height turned out other than assumed moves
  // what follows it, so the window scrolls by the difference to keep the
  // view where it was. Cards newly drawn (a new list, the band moved, the
  // list grown) are read before they are shown, so heights told from a guess
  // do not reach the screen and then move the list's end under the user.
  useLayoutEffect(() => {
    if (list_element) read_card_sizes(list_element, assumed.current, { set_width, set_learned, set_measured });
  }, [list_element, view.groups, band, shown]);
  useEffect(() => {
    if (!list_element || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() =>
      read_card_sizes(list_element, assumed.current, { set_width, set_learned, set_measured }),
    );
    observer.observe(list_element);
    return () => observer.disconnect();
  }, [list_element]);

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

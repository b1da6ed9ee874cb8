// The Duplicates tab: the similarity slider, the sort, and the group cards.
// The list reaches 24 cards further each time the user nears its end, and of
// the cards it has reached only those near the viewport are in the document
// (with the keyboard cursor's card); the others are spacers of their height.
// Within a large group's card, likewise, only the rows of members near the
// viewport are drawn.

import { type ReactElement, type RefCallback, useEffect, useLayoutEffect, useMemo, useState } from "react";
import { translate } from "../i18n";
import type { RegroupResult } from "../lib/core_types";
import { useIncrementalList } from "../components/incremental_list";
import { EMPTY_POOL, drawn_places } from "../components/element_slots";
import { useScrollBand } from "../components/use_scroll_band";
import { type Band, type RowRange, grid_positions, list_height, rows_in_band, segments } from "../components/windowing";
import { SortArrowIcon } from "../components/icons";
import { type Cursor, cursor_minimum } from "./keyboard_cursor";
import { type SortDirection, similarity_percent } from "./order_groups";
import { type GroupActions, GroupCard } from "./GroupCard";
import { type CardMetrics, card_height, member_rows } from "./card_metrics";
import { useCardHeights } from "./use_card_heights";
import { type MemberRows, drawn_members, member_segments } from "./card_members";
import { useListPools } from "./list_pools";
import { DrawnRows, type FillCard, MEMBERS_PER_FRAME, fill_rows } from "./member_fill";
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

/**
 * How many card elements the list keeps, and how many member buttons it
 * keeps spare over all of them: the cards and the rows of members the band
 * can hold, with the cursor's card and row besides. Scrolling varies how many
 * cards the band holds (a few large groups, then many pairs) and how many
 * members each has; elements kept spare in between are not made again, and
 * the hidden ones stay within what the band can need.
 */
function pool_sizes(band: Band | null, metrics: CardMetrics) {
  const height = band ? band.bottom - band.top : 3 * window.innerHeight;
  const least_card = card_height(1, metrics) + metrics.card_gap;
  const rows = Math.ceil(height / Math.max(1, metrics.row_extent)) + 2;
  return { cards: Math.ceil(height / Math.max(1, least_card)) + 3, members: (rows + 1) * metrics.columns };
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
  // The member rows of the card at `place` to draw: those in the band (all of a small group's).
  // (Bounded below: while the list scrolls, new members come in a few a frame.)
  const member_range = (place: number, members: number): RowRange => {
    const rows = member_rows(members, metrics.columns);
    if (rows <= FIRST_ROWS) return { from: 0, to: rows };
    if (!band) return { from: 0, to: FIRST_ROWS };
    const top = positions.top(place) + metrics.grid_top;
    return rows_in_band(grid_positions(rows, metrics.row_extent, metrics.row_gap), band.top - top, band.bottom - top);
  };

  // The rows each drawn card draws now. The first drawing of a reply, and
  // the keyboard cursor's card, draw all they want at once; otherwise the
  // members new to the document are bounded per drawing, nearest the
  // viewport first, and the rest come in the next frames.
  const places = drawn_places(parts);
  const [fill] = useState(() => new DrawnRows());
  const [, set_fill_round] = useState(0);
  const bounded = band !== null && fill.bounded(view.groups);
  const middle = band ? (band.top + band.bottom) / 2 : 0;
  const distance = (place: number) =>
    Math.max(0, positions.top(place) - middle, middle - (positions.top(place + 1) - positions.gap));
  const by_nearness = bounded ? [...places].sort((a, b) => distance(a) - distance(b)) : places;
  const cards: FillCard[] = by_nearness.map((place) => {
    const group = view.groups[order[place]];
    const wanted = member_range(place, group.indices.length);
    return { key: group, wanted, columns: metrics.columns, members: group.indices.length, whole: place === cursor_place };
  });
  const filled = fill_rows(cards, bounded ? fill.before : new Map(), bounded ? MEMBERS_PER_FRAME : Infinity);
  const rows_of = new Map<object, RowRange>(cards.map((card, i) => [card.key, filled.rows[i]]));
  useLayoutEffect(() => {
    fill.drew(view.groups, rows_of);
    if (!filled.short) return;
    const next = requestAnimationFrame(() => set_fill_round((round) => round + 1));
    return () => cancelAnimationFrame(next);
  });

  // What each drawn card draws, and the elements the list keeps for them.
  const keep = pool_sizes(band, metrics);
  const drawings = places.map((place) => {
    const g = order[place];
    const count = view.groups[g].indices.length;
    const range = rows_of.get(view.groups[g]) ?? member_range(place, count);
    const rows: MemberRows = {
      count,
      cursor: cursor && cursor.group === g ? cursor.pos : null,
      columns: metrics.columns,
      rowExtent: metrics.row_extent,
      rowGap: metrics.row_gap,
      rowFrom: range.from,
      rowTo: range.to,
    };
    return { place, rows, members: drawn_members(member_segments(rows).parts, rows.columns, count) };
  });
  const pools = useListPools(drawings, keep.cards, keep.members);
  const [card_refs] = useState(() => new WeakMap<object, RefCallback<HTMLElement>>());

  // Keep the cursor's member in sight: the least movement, instant while a key is held.
  useEffect(() => {
    if (!cursor) return;
    const node = document.querySelector("[data-cursor]");
    node?.scrollIntoView({ block: "nearest", inline: "nearest", behavior: props.cursorRepeat ? "auto" : "smooth" });
  }, [cursor, props.cursorRepeat]);

  // Spacers are keyed by their order and cards by their slot, so that as the
  // band moves each stays the element it was; spare cards wait, hidden, at
  // the end, and are moved into place when the band needs them.
  const list_children = () => {
    const children: ReactElement[] = [];
    let spacers = 0;
    let drawn_at = 0;
    for (const part of parts) {
      if (part.kind === "spacer") {
        children.push(<div key={"s" + spacers++} className="list-spacer" aria-hidden style={{ height: part.height }} />);
        continue;
      }
      for (let place = part.from; place < part.to; ++place) {
        const g = order[place];
        const group = view.groups[g];
        const { rows } = drawings[drawn_at++];
        const slot = pools.cards.slots.get(place)!;
        children.push(
          <GroupCard
            key={"c" + slot}
            ref={card_ref_for(card_refs, watch_card, group)}
            group={group}
            index={g}
            number={place + 1}
            total={view.groups.length}
            photos={view.photos}
            kept={kept[g] ?? group.suggested}
            cursor={rows.cursor}
            lang={lang}
            columns={rows.columns}
            rowExtent={rows.rowExtent}
            rowGap={rows.rowGap}
            rowFrom={rows.rowFrom}
            rowTo={rows.rowTo}
            pool={pools.members.get(slot) ?? EMPTY_POOL}
            actions={actions}
          />,
        );
      }
    }
    for (const slot of pools.cards.spare) {
      children.push(
        <GroupCard
          key={"c" + slot}
          group={null}
          index={-1}
          number={0}
          total={0}
          photos={view.photos}
          kept={0}
          cursor={null}
          lang={lang}
          columns={metrics.columns}
          rowExtent={metrics.row_extent}
          rowGap={metrics.row_gap}
          rowFrom={0}
          rowTo={0}
          pool={pools.members.get(slot) ?? EMPTY_POOL}
          actions={actions}
        />,
      );
    }
    return children;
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
          {list_children()}
          {list.sentinel}
        </div>
      )}
    </section>
  );
}

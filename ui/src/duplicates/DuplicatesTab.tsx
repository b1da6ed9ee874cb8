// The Duplicates tab: the similarity slider, the sort, and the group cards,
// drawn 24 at a time as the user scrolls.

import { useEffect, useMemo } from "react";
import { translate } from "../i18n";
import type { RegroupResult } from "../lib/core_types";
import { useIncrementalList } from "../components/incremental_list";
import { SortArrowIcon } from "../components/icons";
import { type Cursor, cursor_minimum } from "./keyboard_cursor";
import { type SortDirection, similarity_percent } from "./order_groups";
import { type GroupActions, GroupCard } from "./GroupCard";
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

export function DuplicatesTab(props: DuplicatesTabProps) {
  const { view, order, kept, cursor, lang, actions } = props;
  const minimum = useMemo(() => cursor_minimum(cursor, order), [cursor, order]);
  const list = useIncrementalList(order.length, CARD_STEP, minimum);

  // Keep the cursor's member in sight: the least movement, instant while a key is held.
  useEffect(() => {
    if (!cursor) return;
    const node = document.querySelector("[data-cursor]");
    node?.scrollIntoView({ block: "nearest", inline: "nearest", behavior: props.cursorRepeat ? "auto" : "smooth" });
  }, [cursor, props.cursorRepeat]);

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
        <div className="group-list">
          {order.slice(0, list.shown).map((g, place) => (
            <GroupCard
              key={view.groups[g].indices.map((i) => view.photos[i]?.path).join("\n")}
              group={view.groups[g]}
              index={g}
              number={place + 1}
              total={view.groups.length}
              photos={view.photos}
              kept={kept[g] ?? view.groups[g].suggested}
              cursor={cursor && cursor.group === g ? cursor.pos : null}
              lang={lang}
              actions={actions}
            />
          ))}
          {list.sentinel}
        </div>
      )}
    </section>
  );
}

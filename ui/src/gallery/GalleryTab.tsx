// The Gallery tab: the scan's photos as one card per day, or one per dominant
// colour. Days can be selected to narrow the other tabs, and the pictures
// folder's photos of the same days can be counted in. The lists and flows
// live in the results frame; this tab draws them and reports what the user
// asks for. The day list reaches 60 cards further each time the user nears
// its end, and of those only the rows near the viewport are drawn: the
// others are spacers of their height, so a collection of many years keeps
// its scroll bar and its end without a card per day in the page.

import { useMemo, useState } from "react";
import { useIncrementalList } from "../components/incremental_list";
import { grid_window_cells } from "../components/grid_window_cells";
import { useGridWindow } from "../components/use_grid_window";
import { translate } from "../i18n";
import { useLanguage } from "../i18n/use_language";
import { format_bytes, format_number } from "../lib/format";
import type { DayRecord, Photo } from "../lib/core_types";
import { useStableCallback } from "../lib/use_stable_callback";
import { type BucketKey, type ColourGroup, colour_groups_of } from "./colour_buckets";
import { CoverTiles } from "./CoverTiles";
import { DayCard } from "./DayCard";
import { type Direction, day_title, merge_day_lists } from "./day_lists";
import type { LibraryPhase } from "./gallery_flows";
import { ArrowIcon, ColourIcon } from "./icons";
import "./gallery.css";

export interface GalleryTabProps {
  days: readonly DayRecord[];
  libraryDays: readonly DayRecord[];
  /** Whether the pictures folder is known. */
  hasLibrary: boolean;
  libraryIncluded: boolean;
  libraryLoading: boolean;
  libraryPhase: LibraryPhase;
  libraryError: boolean;
  /** The photos of the current reply, narrowed to the selected days when some are. */
  photos: readonly Photo[];
  selectedDays: readonly string[];
  onIncludeLibrary: () => void;
  onOpenDay: (key: string) => void;
  onOpenColour: (bucket: BucketKey, photos: Photo[]) => void;
  onToggleDay: (key: string) => void;
  onClearDays: () => void;
}

const STEP = 60;

export function GalleryTab(props: GalleryTabProps) {
  const lang = useLanguage();
  const [direction, set_direction] = useState<Direction>("asc");
  const [mode, set_mode] = useState<"day" | "colour">("day");
  const entries = useMemo(
    () => merge_day_lists(props.days, props.libraryDays, direction),
    [props.days, props.libraryDays, direction],
  );
  // Only the colour view shows them.
  const buckets = mode === "colour" ? colour_groups_of(props.photos) : [];
  const list = useIncrementalList(entries.length, STEP);
  const [grid, set_grid] = useState<HTMLDivElement | null>(null);
  const window_of = useGridWindow(grid, list.shown, ".day-card");
  const open_day = useStableCallback(props.onOpenDay);
  const toggle_day = useStableCallback(props.onToggleDay);

  const selected_days = useMemo(() => new Set(props.selectedDays), [props.selectedDays]);
  const selected = selected_days.size;
  const busy = props.libraryLoading;
  return (
    <section className="gallery">
      <div className="gallery-bar">
        <p className="gallery-hint">
          {selected > 0 ? translate("days.selected", { count: selected }) : translate("days.hint")}
        </p>
        <div className="gallery-actions">
          {props.photos.length > 0 && (
            <button
              type="button"
              className="btn small"
              aria-pressed={mode === "colour"}
              title={translate("days.groupHint")}
              onClick={() => {
                set_mode(mode === "day" ? "colour" : "day");
                list.reset();
              }}
            >
              <ColourIcon className="turn-third" />
              {translate(mode === "day" ? "days.groupByColour" : "days.groupByDay")}
            </button>
          )}
          {mode === "day" && (
            <button
              type="button"
              className={direction === "desc" ? "btn small turned" : "btn small"}
              title={translate("days.sortLabel")}
              onClick={() => {
                set_direction(direction === "asc" ? "desc" : "asc");
                list.reset();
              }}
            >
              <ArrowIcon className="turn-half" />
              {translate(direction === "asc" ? "days.sortAsc" : "days.sortDesc")}
            </button>
          )}
          {props.hasLibrary && !props.libraryIncluded && (
            <button
              type="button"
              className="btn small"
              disabled={busy}
              aria-busy={busy}
              onClick={props.onIncludeLibrary}
            >
              {busy && <span className="spinner" aria-hidden="true" />}
              {busy
                ? translate(props.libraryPhase === "merging" ? "days.mergingPhotos" : "days.includingPhotos")
                : translate("days.includePhotos")}
            </button>
          )}
          {selected > 0 && (
            <button type="button" className="btn small" onClick={props.onClearDays}>
              {translate("days.clear")}
            </button>
          )}
        </div>
      </div>
      {props.libraryError && <p className="error gallery-error">{translate("days.photosUnreadable")}</p>}
      {mode === "colour" ? (
        <div className="day-list">
          {buckets.map((bucket) => (
            <ColourCard key={bucket.key} bucket={bucket} lang={lang} onOpen={props.onOpenColour} />
          ))}
        </div>
      ) : (
        <>
          <div className="day-list" ref={set_grid} style={{ minHeight: window_of.height }}>
            {grid_window_cells(window_of, entries, list.shown, (entry) => (
              <DayCard
                key={entry.key}
                dayKey={entry.key}
                covers={entry.covers}
                scanDay={entry.scan}
                libraryCount={entry.library_count}
                selected={selected_days.has(entry.key)}
                label={day_title(entry.key, lang)}
                onOpen={open_day}
                onToggle={toggle_day}
              />
            ))}
          </div>
          {list.sentinel}
        </>
      )}
    </section>
  );
}

function ColourCard({
  bucket,
  lang,
  onOpen,
}: {
  bucket: ColourGroup;
  lang: string;
  onOpen: (bucket: BucketKey, photos: Photo[]) => void;
}) {
  return (
    <div className="day-card">
      <button type="button" className="card-open" onClick={() => onOpen(bucket.key, bucket.photos)}>
        <CoverTiles covers={bucket.covers} />
        <span className="card-text">
          <span className="card-label">
            <span className="swatch" style={{ background: bucket.swatch }} aria-hidden="true" />
            {translate("colours." + bucket.key)}
          </span>
          <span className="card-facts caption">
            <span className="mono">{format_number(bucket.photos.length, lang)}</span> {translate("days.photos")}
            {" · "}
            <span className="mono">{format_bytes(bucket.bytes, lang)}</span>
          </span>
        </span>
      </button>
    </div>
  );
}

// One day of the gallery: its covers, its date and what it holds. The main
// button opens the day; the round check beside it selects the day without
// opening it. A day that only the pictures folder has cannot be selected.

import { memo } from "react";
import { translate } from "../i18n";
import { useLanguage } from "../i18n/use_language";
import { format_bytes, format_number } from "../lib/format";
import type { DayRecord } from "../lib/core_types";
import { CoverTiles } from "./CoverTiles";
import { CheckIcon } from "./icons";

export interface DayCardProps {
  dayKey: string;
  covers: readonly string[];
  scanDay: DayRecord | null;
  libraryCount: number;
  selected: boolean;
  label: string;
  onOpen: (key: string) => void;
  onToggle: (key: string) => void;
}

export const DayCard = memo(function DayCard({
  dayKey,
  covers,
  scanDay,
  libraryCount,
  selected,
  label,
  onOpen,
  onToggle,
}: DayCardProps) {
  const lang = useLanguage();
  const classes = ["day-card", selected && "selected-day", !scanDay && "library-only"].filter(Boolean).join(" ");
  return (
    <div className={classes}>
      <button type="button" className="card-open" onClick={() => onOpen(dayKey)}>
        <CoverTiles covers={covers} />
        <span className="card-text">
          <span className="card-label">{label}</span>
          <span className="card-facts caption">
            {scanDay ? (
              <>
                <span className="mono">{format_number(scanDay.count, lang)}</span> {translate("days.photos")}
                {" · "}
                <span className="mono">{format_bytes(scanDay.bytes, lang)}</span>
                {libraryCount > 0 && (
                  <>
                    {" · "}
                    {translate("days.alsoInPhotos", { count: libraryCount })}
                  </>
                )}
              </>
            ) : (
              translate("days.onlyInPhotos", { count: libraryCount })
            )}
          </span>
        </span>
      </button>
      {scanDay && (
        <button
          type="button"
          className="day-check"
          aria-pressed={selected}
          aria-label={translate("days.select")}
          title={translate("days.select")}
          onClick={() => onToggle(dayKey)}
        >
          <CheckIcon />
        </button>
      )}
    </div>
  );
});

// The frame of the results: summary, notices, the tabs with their counts,
// and the tab shown. The frame's error line is a toast of the root (ErrorToast),
// so that it shows wherever the person is scrolled.

import type { ReactNode } from "react";
import { translate } from "../i18n";
import { format_bytes, format_number } from "../lib/format";
import type { RegroupResult } from "../lib/core_types";
import type { Tab } from "./shell_state";

const TABS: Tab[] = ["days", "duplicates", "badshot", "addFolders", "stats"];

const TAB_LABEL: Record<Tab, string> = {
  days: "days.tab",
  duplicates: "tabs.duplicates",
  badshot: "tabs.badshot",
  addFolders: "tabs.addFolders",
  stats: "stats.tab",
};

export interface ResultsScreenProps {
  result: RegroupResult;
  lang: string;
  tab: Tab;
  dayCount: number;
  badShotCount: number;
  selectedDays: number;
  skippedCount: number;
  offlineBytes: number;
  downloadProgress: { done: number; total: number } | null;
  onTab: (tab: Tab) => void;
  onBack: () => void;
  onClearDays: () => void;
  onDownload: () => void;
  children: ReactNode;
}

export function ResultsScreen(props: ResultsScreenProps) {
  const { result, lang, tab } = props;
  const counts: Record<Tab, number | null> = {
    days: props.dayCount,
    duplicates: result.groups.length,
    badshot: props.badShotCount,
    addFolders: null,
    stats: null,
  };
  return (
    <section className="results">
      <div className="results-head">
        <h1 className="results-summary">
          {result.groups.length > 0
            ? translate("results.summary", { count: result.groups.length, size: format_bytes(result.reclaimable_bytes, lang) })
            : translate("results.noneTitle")}
        </h1>
        <button type="button" className="btn small" onClick={props.onBack}>
          {translate("actions.back")}
        </button>
      </div>

      {props.skippedCount > 0 && (
        <div className="notice offline-notice">
          {props.downloadProgress ? (
            <span>
              {translate("scan.downloading", { done: props.downloadProgress.done, total: props.downloadProgress.total })}
            </span>
          ) : (
            <>
              <span>{translate("scan.offlineAsk", { count: props.skippedCount, size: format_bytes(props.offlineBytes, lang) })}</span>
              <button type="button" className="btn small" onClick={props.onDownload}>
                {translate("scan.download")}
              </button>
            </>
          )}
        </div>
      )}

      <div className="tabs" role="tablist">
        {TABS.map((name) => (
          <button
            key={name}
            type="button"
            role="tab"
            id={"tab-" + name}
            aria-selected={tab === name}
            className={tab === name ? "tab on" : "tab"}
            onClick={() => props.onTab(name)}
          >
            {translate(TAB_LABEL[name])}
            {counts[name] !== null && <span className="mono tab-count">{format_number(counts[name]!, lang)}</span>}
          </button>
        ))}
      </div>

      {props.selectedDays > 0 && tab !== "days" && (
        <div className="notice narrowed-notice">
          <span>{translate("days.narrowed", { count: props.selectedDays })}</span>
          <button type="button" className="btn small" onClick={props.onClearDays}>
            {translate("days.clear")}
          </button>
        </div>
      )}

      <div className="tab-content" role="tabpanel" aria-labelledby={"tab-" + tab}>
        {props.children}
      </div>
    </section>
  );
}

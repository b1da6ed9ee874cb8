// The overview's charts: a donut of what the collection is made of, and
// lists of horizontal bars.

import { useLanguage } from "../i18n/use_language";
import { format_number } from "../lib/format";
import { type BarRow, DONUT_RADIUS, donut_arcs } from "./overview_figures";

export interface DonutSlice {
  key: string;
  count: number;
  colour: string;
}

export function DonutChart({ slices, total }: { slices: readonly DonutSlice[]; total: number }) {
  const ring = { cx: 70, cy: 70, r: DONUT_RADIUS, fill: "none", strokeWidth: 16 };
  return (
    <svg className="donut" width="140" height="140" viewBox="0 0 140 140" aria-hidden="true">
      <circle {...ring} className="donut-track" />
      {donut_arcs(slices, total).map((arc) => (
        <circle
          key={arc.key}
          {...ring}
          transform="rotate(-90 70 70)"
          style={{ stroke: arc.colour }}
          strokeDasharray={arc.dash_array}
          strokeDashoffset={arc.dash_offset}
        />
      ))}
    </svg>
  );
}

export function BarList({ rows }: { rows: readonly BarRow[] }) {
  const lang = useLanguage();
  const scale = Math.max(1, ...rows.map((row) => row.value));
  return (
    <ul className="bar-list">
      {rows.map((row) => (
        <li key={row.label}>
          <span className="bar-label" title={row.label}>
            {row.label}
          </span>
          <span className="bar-track">
            <span className="bar-fill" style={{ width: `${(row.value / scale) * 100}%` }} />
          </span>
          <span className="bar-value mono">{format_number(row.value, lang)}</span>
        </li>
      ))}
    </ul>
  );
}

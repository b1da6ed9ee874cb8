// The Overview tab: the current result summed up in key figures, a donut of
// what the collection is made of, a world map of where the photos were taken
// and bar lists by format, device and year. It only reads the reply.

import { type ComponentType, Suspense, lazy, useMemo } from "react";
import { lazy_import, translate } from "../i18n";
import { useLanguage } from "../i18n/use_language";
import { format_bytes, format_number } from "../lib/format";
import type { RegroupResult } from "../lib/records";
import type { Located } from "../world_map/countries";
import { BarList, DonutChart, type DonutSlice } from "./charts";
import { overview_figures } from "./overview_figures";
import "./overview.css";

// The map and its outlines are a module of their own, fetched the first time
// the tab is shown and kept. Nothing stands in its place while it loads; a
// failed load leaves the panel without a map.
const no_map: { default: ComponentType<{ photos: readonly Located[] }> } = { default: () => null };
const WorldMap = lazy(() =>
  lazy_import(() => import("../world_map/WorldMap")).then(
    (module) => module ?? no_map,
    () => no_map,
  ),
);

export interface OverviewTabProps {
  result: RegroupResult | null;
  blurThreshold: number;
}

export function OverviewTab({ result: view, blurThreshold }: OverviewTabProps) {
  const lang = useLanguage();
  const figures = useMemo(
    () => overview_figures(view, blurThreshold, translate("stats.other")),
    // The "Other" label follows the language.
    [view, blurThreshold, lang], // eslint-disable-line react-hooks/exhaustive-deps
  );
  const slices: (DonutSlice & { label: string })[] = [
    { key: "dupes", label: translate("stats.dupes"), count: figures.dupes, colour: "var(--series-1)" },
    { key: "blurry", label: translate("stats.blurry"), count: figures.blurry, colour: "var(--series-2)" },
    { key: "rest", label: translate("stats.rest"), count: figures.rest, colour: "var(--series-rest)" },
  ];
  const key_figures = [
    { label: translate("stats.photos"), value: format_number(figures.total, lang) },
    { label: translate("stats.reclaim"), value: format_bytes(view?.reclaimable_bytes ?? 0, lang) },
    { label: translate("stats.groups"), value: format_number(view?.groups.length ?? 0, lang) },
  ];
  const photos = view?.photos ?? [];

  return (
    <section className="overview">
      <div className="grid-figures">
        {key_figures.map((figure) => (
          <div key={figure.label} className="key-figure">
            <span className="small-caps">{figure.label}</span>
            <span className="figure-value mono">{figure.value}</span>
          </div>
        ))}
      </div>
      <div className="panel-row">
        <section className="panel">
          <h3 className="panel-title">{translate("stats.make")}</h3>
          <div className="donut-panel">
            <DonutChart slices={slices} total={Math.max(1, figures.total)} />
            <ul className="legend">
              {slices.map((slice) => (
                <li key={slice.key}>
                  <span className="legend-swatch" style={{ background: slice.colour }} aria-hidden="true" />
                  <span className="legend-label">{slice.label}</span>
                  <span className="legend-count mono">{format_number(slice.count, lang)}</span>
                </li>
              ))}
            </ul>
          </div>
        </section>
        <section className="panel">
          <h3 className="panel-title">{translate("stats.map")}</h3>
          <Suspense fallback={null}>
            <WorldMap photos={photos} />
          </Suspense>
        </section>
      </div>
      <div className="panel-row">
        <section className="panel">
          <h3 className="panel-title">{translate("stats.formats")}</h3>
          <BarList rows={figures.formats} />
        </section>
        {figures.devices.length > 0 && (
          <section className="panel">
            <h3 className="panel-title">{translate("stats.devices")}</h3>
            <BarList rows={figures.devices} />
          </section>
        )}
        {figures.years.length > 0 && (
          <section className="panel">
            <h3 className="panel-title">{translate("stats.years")}</h3>
            <BarList rows={figures.years} />
          </section>
        )}
      </div>
    </section>
  );
}

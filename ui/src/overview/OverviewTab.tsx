// The Overview tab: the current result summed up in key figures, a donut of
// what the collection is made of, a world map of where the photos were taken
// and bar lists by format, device and year. It only reads the reply.

import { type ComponentType, Suspense, lazy, useEffect, useState } from "react";
import { lazy_import, translate } from "../i18n";
import { useLanguage } from "../i18n/use_language";
import { format_bytes, format_number } from "../lib/format";
import type { RegroupResult } from "../lib/core_types";
import type { Located } from "../world_map/countries";
import { BarList, DonutChart, type DonutSlice } from "./charts";
import { type OverviewFigures, overview_figures } from "./overview_figures";
import "./overview.css";

// The map and its outlines are a module of their own, fetched the first time
// the tab is shown and kept. Nothing stands in its place while it loads; a
// failed load leaves the panel without a map.
const no_map: { default: ComponentType<{ photos: readonly Located[] }> } = { default: () => null };
let map_loaded = false;
const WorldMap = lazy(() =>
  lazy_import(() => import("../world_map/WorldMap")).then(
    (module) => {
      map_loaded = true;
      return module ?? no_map;
    },
    () => no_map,
  ),
);

/**
 * False until the tab has been painted once, while the map's module is not
 * loaded yet: the module prepares every country when it loads, and the
 * figures, the donut and the bars should not wait for that.
 */
function useMapTurn(): boolean {
  const [turn, set_turn] = useState(map_loaded);
  useEffect(() => {
    if (turn) return;
    let timer = 0;
    const frame = requestAnimationFrame(() => {
      timer = window.setTimeout(() => set_turn(true), 0);
    });
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  }, [turn]);
  return turn;
}

// The figures of a reply, kept while the reply lives, by threshold and by
// the "Other" label (which follows the language): coming back to the tab
// with the same reply does not count its photos again.
const figures_cache = new WeakMap<object, Map<string, OverviewFigures>>();
const NO_REPLY = {};

function figures_of(view: RegroupResult | null, threshold: number, other_label: string): OverviewFigures {
  let by_key = figures_cache.get(view ?? NO_REPLY);
  if (!by_key) figures_cache.set(view ?? NO_REPLY, (by_key = new Map()));
  const key = threshold + "\n" + other_label;
  let figures = by_key.get(key);
  if (!figures) by_key.set(key, (figures = overview_figures(view, threshold, other_label)));
  return figures;
}

export interface OverviewTabProps {
  result: RegroupResult | null;
  blurThreshold: number;
}

export function OverviewTab({ result: view, blurThreshold }: OverviewTabProps) {
  const lang = useLanguage();
  const map_turn = useMapTurn();
  const figures = figures_of(view, blurThreshold, translate("stats.other"));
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
          {map_turn && (
            <Suspense fallback={null}>
              <WorldMap photos={photos} />
            </Suspense>
          )}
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

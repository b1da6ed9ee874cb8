// The full-window layers over the results: the photo viewer (over the
// results or over a photo grid) and the compare view (of a group or of
// photos picked in a grid).

import { CompareView } from "../compare/CompareView";
import type { Photo } from "../lib/core_types";
import { PhotoViewer } from "../viewer/PhotoViewer";
import type { ShellFlows } from "./shell_flows";
import type { ShellState, ShellStore } from "./shell_state";

export interface ResultsViewerLayerProps {
  state: ShellState;
  store: ShellStore;
  flows: ShellFlows;
  lang: string;
  /** A trash confirmation is open over the viewer. */
  paused: boolean;
}

export function ResultsViewerLayer({ state, store, flows, lang, paused }: ResultsViewerLayerProps) {
  const result = state.result;
  const viewer = state.results_viewer;
  const group = viewer?.group;
  const on_saved = (photo: Photo, path: string) => void flows.add_saved_copy(photo, path);
  const on_trash = (photo: Photo) => flows.request_trash([photo]);

  return (
    <>
      {result && viewer && (
        <PhotoViewer
          photos={viewer.indices.map((index) => result.photos[index]).filter(Boolean)}
          index={viewer.at}
          lang={lang}
          onIndex={(at) => store.set((now) => ({ results_viewer: now.results_viewer ? { ...now.results_viewer, at } : null }))}
          onClose={() => store.set({ results_viewer: null })}
          onKeep={group === undefined ? undefined : (pos) => flows.keep(group, pos)}
          isKept={group !== undefined && (state.kept[group] ?? result.groups[group]?.suggested) === viewer.at}
          onTrash={on_trash}
          paused={paused}
          onSaved={on_saved}
        />
      )}
      {state.grid_viewer && (
        <PhotoViewer
          photos={state.grid_viewer.photos}
          index={state.grid_viewer.at}
          lang={lang}
          onIndex={(at) => store.set((now) => ({ grid_viewer: now.grid_viewer ? { ...now.grid_viewer, at } : null }))}
          onClose={() => store.set({ grid_viewer: null })}
          onTrash={on_trash}
          paused={paused}
          onSaved={on_saved}
        />
      )}
      {result && state.compare_group !== null && result.groups[state.compare_group] && (
        <CompareView
          photos={result.photos}
          indices={result.groups[state.compare_group].indices}
          kept={
            result.groups[state.compare_group].indices[state.kept[state.compare_group] ?? result.groups[state.compare_group].suggested] ?? null
          }
          onKeep={(index) => {
            const g = state.compare_group!;
            const pos = result.groups[g].indices.indexOf(index);
            if (pos >= 0) flows.keep(g, pos);
          }}
          onClose={() => store.set({ compare_group: null })}
          lang={lang}
        />
      )}
      {state.grid_compare && (
        <CompareView
          photos={state.grid_compare}
          indices={state.grid_compare.map((_, index) => index)}
          kept={null}
          onClose={() => store.set({ grid_compare: null })}
          lang={lang}
        />
      )}
    </>
  );
}

// The full-window layers over the results: the photo viewer (over the
// results or over a photo grid) and the compare view (of a group or of
// photos picked in a grid).

import type { ShellFlows } from "./shell_flows";
import type { ShellState, ShellStore } from "./shell_state";

export interface ResultsViewerLayerProps {
  state: ShellState;
  store: ShellStore;
  flows: ShellFlows;
  lang: string;
  paused: boolean;
}

export function ResultsViewerLayer(_props: ResultsViewerLayerProps) {
  return null;
}

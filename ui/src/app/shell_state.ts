// The state of the root component: every piece of state that more than one
// view or dialog needs. The views read it; the flows (shell_flows.ts) are the
// only writers besides plain setters for local choices.

import type { DayRecord, Photo, RegroupResult, ScanProgress, TrashBatch } from "../lib/core_types";
import type { Cursor } from "../duplicates/keyboard_cursor";
import type { DayGrid } from "../gallery/gallery_flows";
import type { SortDirection } from "../duplicates/order_groups";
import { type ThemeChoice, PREF_SHARE_APP, read_guide_seen, read_last_folders, read_pref, read_theme_choice } from "../lib/preferences";
import { START_PROGRESS } from "../scan/progress";

export type View = "home" | "scanning" | "results" | "trash";
export type Tab = "days" | "duplicates" | "badshot" | "addFolders" | "stats";
export type ErrorKey = "scan" | "library" | "trash" | "share" | null;

export interface ResultsViewer {
  /** Photo indices of `result`, in the order the viewer walks them. */
  indices: number[];
  at: number;
  /** The group the viewer was opened from; keep acts on it. */
  group?: number;
}

export interface GridViewer {
  photos: Photo[];
  at: number;
  order?: SortDirection;
}

export interface ToastBatch {
  batch_id: string;
  count: number;
}

export interface ShellState {
  view: View;
  progress: ScanProgress;
  result: RegroupResult | null;
  kept: number[];
  tab: Tab;
  sim_threshold: number;
  blur_threshold: number;
  /** Photo indices, in the order they were selected. */
  badshot_selection: number[];
  selected_days: string[];
  day_list: DayRecord[];
  library_path: string | null;
  library_days: DayRecord[];
  library_loading: boolean;
  library_phase: "reading" | "merging" | null;
  library_included: boolean;
  library_error: boolean;
  last_folders: string[] | null;
  error_key: ErrorKey;
  dragging: boolean;
  skipped_count: number;
  offline_bytes: number;
  download_progress: { done: number; total: number } | null;
  results_viewer: ResultsViewer | null;
  day_grid: DayGrid | null;
  grid_viewer: GridViewer | null;
  grid_order: SortDirection;
  grid_compare: Photo[] | null;
  compare_group: number | null;
  group_order: SortDirection;
  cursor: Cursor | null;
  trash_request: Photo[] | null;
  trash_batches: TrashBatch[];
  empty_trash_open: boolean;
  toast_batch: ToastBatch | null;
  theme_choice: ThemeChoice;
  share_app: string | null;
  settings_open: boolean;
  guide_open: boolean;
  review_open: boolean;
  send_open: boolean;
  export_open: boolean;
  project_to_open: string | null;
}

export const START_THRESHOLD = 28;

export function initial_shell_state(): ShellState {
  return {
    view: "home",
    progress: START_PROGRESS,
    result: null,
    kept: [],
    tab: "days",
    sim_threshold: START_THRESHOLD,
    blur_threshold: 0,
    badshot_selection: [],
    selected_days: [],
    day_list: [],
    library_path: null,
    library_days: [],
    library_loading: false,
    library_phase: null,
    library_included: false,
    library_error: false,
    last_folders: read_last_folders(),
    error_key: null,
    dragging: false,
    skipped_count: 0,
    offline_bytes: 0,
    download_progress: null,
    results_viewer: null,
    day_grid: null,
    grid_viewer: null,
    grid_order: "asc",
    grid_compare: null,
    compare_group: null,
    group_order: "asc",
    cursor: null,
    trash_request: null,
    trash_batches: [],
    empty_trash_open: false,
    toast_batch: null,
    theme_choice: read_theme_choice(),
    share_app: read_pref(PREF_SHARE_APP),
    settings_open: false,
    guide_open: !read_guide_seen(),
    review_open: false,
    send_open: false,
    export_open: false,
    project_to_open: null,
  };
}

/** The photos in the trash and their bytes. */
export function trash_totals(batches: readonly TrashBatch[]): { count: number; bytes: number } {
  let count = 0;
  let bytes = 0;
  for (const batch of batches) {
    count += batch.photos.length;
    bytes += batch.bytes;
  }
  return { count, bytes };
}

/** A simple observable holder of the state, so that async flows always read the latest. */
export class ShellStore {
  private state: ShellState;
  private listeners = new Set<() => void>();

  constructor(state: ShellState = initial_shell_state()) {
    this.state = state;
  }

  get = (): ShellState => this.state;

  set = (patch: Partial<ShellState> | ((state: ShellState) => Partial<ShellState>)): void => {
    const changes = typeof patch === "function" ? patch(this.state) : patch;
    this.state = { ...this.state, ...changes };
    for (const listener of [...this.listeners]) listener();
  };

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => void this.listeners.delete(listener);
  };
}

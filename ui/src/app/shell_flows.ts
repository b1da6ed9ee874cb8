// The flows of the root component: everything that talks to the core and
// moves the interface from one state to the next. They live outside React
// so that a unit test can run them against a fake core; the root component
// only wires them to the views.
//
// Two counters keep late replies from moving the interface:
// - the scan generation grows with every scan and every cancel; a scan flow
//   whose generation is no longer current drops whatever it receives;
// - the regroup sequence grows with every regroup request; only the newest
//   request's reply becomes `result`, so a slow reply to an older threshold
//   or day selection can never overwrite a newer one.

import type { DayRecord, Photo, RegroupResult, ScanProgress, TrashBatch, TrashReply } from "../lib/core_types";
import { type DragDropEvent, error_text, invoke as core_invoke, open_dialog as core_open_dialog } from "../transport";
import { PREF_LAST_FOLDERS, remove_pref, write_last_folders } from "../lib/preferences";
import { day_key } from "../lib/day_key";
import { START_PROGRESS, progress_from_event } from "../scan/progress";
import { blur_scores, compute_blur_threshold } from "./blur_threshold";
import { carry_over_kept, carry_over_selection, carry_over_viewer, grid_viewer_without, insert_after_source, same_groups, same_result } from "./carry_over";
import { sort_by_time } from "../gallery/day_lists";
import type { ShellState, ShellStore, Tab } from "./shell_state";
import { group_trash_photos } from "../duplicates/group_trash";
import { has_file } from "../lib/photo_file";
import { REVIEW_PROMPT_DELAY_MS, review_prompt_due } from "../review_prompt/review_rule";
import { kept_paths } from "../send/kept_paths";
import { send_to_editor } from "../send/send_to_editor";

export const REGROUP_DELAY_MS = 200;
export const TOAST_MS = 8000;

export interface FlowDeps {
  invoke: <T>(cmd: string, args?: Record<string, unknown>) => Promise<T>;
  open_dialog: typeof core_open_dialog;
  /** Whether the review prompt is due after a cleanup (the review rule). */
  review_prompt_due: () => boolean;
  set_timeout: (fn: () => void, ms: number) => unknown;
  clear_timeout: (handle: unknown) => void;
}

export function default_deps(): FlowDeps {
  return {
    invoke: core_invoke,
    open_dialog: core_open_dialog,
    review_prompt_due: () => review_prompt_due(),
    set_timeout: (fn, ms) => setTimeout(fn, ms),
    clear_timeout: (handle) => clearTimeout(handle as ReturnType<typeof setTimeout>),
  };
}

const ignore = () => {};

export class ShellFlows {
  private scan_generation = 0;
  private regroup_seq = 0;
  private regroup_timer: unknown = null;
  private toast_timer: unknown = null;
  /** A review prompt is due and waits for the undo toast to go. */
  private review_waiting = false;
  private saved_queue: Promise<void> = Promise.resolve();
  private watched: { view: ShellState["view"]; threshold: number };
  private readonly deps: FlowDeps;

  constructor(
    private readonly store: ShellStore,
    deps: Partial<FlowDeps> = {},
  ) {
    this.deps = { ...default_deps(), ...deps };
    const state = store.get();
    this.watched = { view: state.view, threshold: state.sim_threshold };
    // Regroup on change: a new threshold, or an arrival in the results,
    // starts (or restarts) the 200 ms wait.
    store.subscribe(() => {
      const now = store.get();
      const arrived = now.view === "results" && this.watched.view !== "results";
      const moved = now.sim_threshold !== this.watched.threshold;
      this.watched = { view: now.view, threshold: now.sim_threshold };
      if (arrived || moved) this.schedule_regroup();
    });
  }

  private get state(): ShellState {
    return this.store.get();
  }

  private set(patch: Partial<ShellState> | ((state: ShellState) => Partial<ShellState>)): void {
    this.store.set(patch);
  }

  // --- Scanning ---

  async start_scan(folders: string[]): Promise<void> {
    if (folders.length === 0) return;
    write_last_folders(folders);
    const g = ++this.scan_generation;
    this.hide_toast();
    this.set({
      error_key: null,
      last_folders: folders,
      library_days: [],
      library_included: false,
      skipped_count: 0,
      progress: START_PROGRESS,
      view: "scanning",
    });
    const current = () => g === this.scan_generation;
    try {
      await this.deps.invoke<number>("scan_folder", { paths: folders });
      if (!current()) return;
      this.set({ progress: { done: 0, total: 0, phase: 3 }, selected_days: [] });
      // The day list and the groups are asked for together: neither needs the
      // other, and on a large library waiting for the days first only delays
      // the regroup the first cards wait on. The results show once both are in.
      const days_asked = this.deps.invoke<DayRecord[]>("days").catch(() => [] as DayRecord[]);
      void this.refresh_trash();
      const reply = await this.refresh_groups(this.state.sim_threshold, [], false, current);
      const days = await days_asked;
      if (!current()) return;
      this.set({ day_list: days });
      this.set({ blur_threshold: compute_blur_threshold(blur_scores(reply.photos)), tab: "days", view: "results" });
    } catch (error) {
      if (!current()) return;
      const text = error_text(error);
      const error_key = text.includes("library") ? "library" : text.includes("cancelled") ? null : "scan";
      this.set({ error_key, view: "home" });
    }
  }

  /** The Stop button: home at once; whatever the stopped scan still sends is dropped. */
  cancel_scan(): void {
    this.scan_generation += 1;
    this.set({ view: "home" });
    this.deps.invoke("cancel_scan").catch(ignore);
  }

  on_progress(payload: ScanProgress): void {
    this.set({ progress: progress_from_event(payload) });
  }

  on_skipped(count: number): void {
    this.set({ skipped_count: count });
    if (count > 0) {
      this.deps.invoke<{ count: number; bytes: number }>("offline_set").then(
        (reply) => this.set({ offline_bytes: reply.bytes }),
        ignore,
      );
    }
  }

  on_download_progress(payload: ScanProgress): void {
    if (this.state.download_progress) this.set({ download_progress: { done: payload.done, total: payload.total } });
  }

  async download_offline(): Promise<void> {
    this.set((state) => ({ download_progress: { done: 0, total: state.skipped_count } }));
    try {
      await this.deps.invoke("download_offline");
      this.set({ download_progress: null, skipped_count: 0 });
      await this.start_scan(this.state.last_folders ?? []);
    } catch {
      this.set({ download_progress: null });
    }
  }

  on_drag_drop(event: DragDropEvent): void {
    if (event.type === "over") {
      if (!this.state.dragging) this.set({ dragging: true });
    } else if (event.type === "leave") {
      this.set({ dragging: false });
    } else if (event.type === "drop") {
      this.set({ dragging: false });
      if (event.paths.length > 0 && this.state.view !== "scanning") void this.start_scan([...event.paths]);
    }
  }

  /** The home view's choice of folders. */
  async choose_folders(): Promise<void> {
    this.set({ error_key: null });
    const chosen = await this.deps.open_dialog({ directory: true, multiple: true }).catch(() => null);
    if (chosen && chosen.length > 0) await this.start_scan(chosen);
  }

  /** The Folders tab's "Add folders": the old list, then the new folders, without repeats. */
  async add_folders(): Promise<void> {
    const chosen = await this.deps.open_dialog({ directory: true, multiple: true }).catch(() => null);
    if (!chosen || chosen.length === 0) return;
    const union = [...new Set([...(this.state.last_folders ?? []), ...chosen])];
    await this.start_scan(union);
  }

  async remove_folder(folder: string): Promise<void> {
    await this.start_scan((this.state.last_folders ?? []).filter((path) => path !== folder));
  }

  // --- Regrouping ---

  /**
   * Regroups at a threshold and day selection and makes the reply the
   * current result, resetting every kept choice, the bad-shot selection and
   * the results viewer; an error line about the results before it goes too. With `reuse`, the photo list is not asked for again
   * while its length still matches. `still_current` lets a scan flow drop
   * the reply when the scan was stopped meanwhile.
   */
  async refresh_groups(
    threshold: number,
    days?: readonly string[],
    reuse = false,
    still_current: () => boolean = () => true,
  ): Promise<RegroupResult> {
    const seq = ++this.regroup_seq;
    const chosen = days ?? this.state.selected_days;
    const day_arg = chosen.length > 0 ? [...chosen] : null;
    const had = this.state.result;
    const with_photos = !(reuse && had && had.photos.length > 0);
    let reply = await this.deps.invoke<RegroupResult>("regroup", { threshold, days: day_arg, withPhotos: with_photos });
    if (!with_photos) {
      const old = this.state.result;
      if (old && old.photos.length === reply.total_files) reply = { ...reply, photos: old.photos };
      else reply = await this.deps.invoke<RegroupResult>("regroup", { threshold, days: day_arg, withPhotos: true });
    }
    if (seq === this.regroup_seq && still_current()) {
      const shown = this.state.result;
      if (reuse && shown && same_result(shown, reply)) {
        // Nothing changed: the result on show stays the same object, so that
        // no view works out or draws again what it already shows (at tens of
        // thousands of photos the regroup on arriving in the results would
        // otherwise redraw the first cards while they are being painted).
        if (this.state.error_key !== null) this.set({ error_key: null });
      } else if (reuse && shown && same_groups(shown, reply)) {
        // The delayed regroup on arriving in the results mostly finds what the
        // scan or import just showed; a choice the user made meanwhile still
        // points at the same photos, so it stands instead of being undone.
        this.set({ result: reply, error_key: null });
      } else {
        this.set({
          result: reply,
          kept: reply.groups.map((group) => group.suggested),
          badshot_selection: [],
          results_viewer: null,
          error_key: null,
        });
      }
    }
    return reply;
  }

  private schedule_regroup(): void {
    if (this.regroup_timer !== null) this.deps.clear_timeout(this.regroup_timer);
    this.regroup_timer = this.deps.set_timeout(() => {
      this.regroup_timer = null;
      this.refresh_groups(this.state.sim_threshold, undefined, true).catch(() => this.set({ error_key: "scan" }));
    }, REGROUP_DELAY_MS);
  }

  set_threshold(threshold: number): void {
    this.set({ sim_threshold: threshold });
  }

  async toggle_day(key: string): Promise<void> {
    const days = new Set(this.state.selected_days);
    if (days.has(key)) days.delete(key);
    else days.add(key);
    const list = [...days];
    this.set({ selected_days: list });
    await this.refresh_groups(this.state.sim_threshold, list).catch(() => this.set({ error_key: "scan" }));
  }

  async clear_days(): Promise<void> {
    this.set({ selected_days: [] });
    await this.refresh_groups(this.state.sim_threshold, []).catch(() => this.set({ error_key: "scan" }));
  }

  // --- Start of the page and projects ---

  /** At mount: a project named on the command line, and the pictures folder. */
  mount(): void {
    this.deps.invoke<string | null>("take_pending_project").then((path) => {
      if (typeof path === "string" && path) this.set({ project_to_open: path });
    }, ignore);
    this.deps.invoke<string | null>("default_photos_library_path").then(
      (path) => this.set({ library_path: typeof path === "string" ? path : null }),
      ignore,
    );
  }

  /**
   * The send dialog's "To an editor": the photos the result keeps go to the
   * remembered application, or to one chosen now. A failure forgets the
   * application and shows the share error line.
   */
  async send_kept_to_editor(): Promise<void> {
    this.set({ send_open: false, error_key: null });
    const paths = kept_paths(this.state.result, this.state.blur_threshold);
    const outcome = await send_to_editor(this.state.share_app, paths, this.deps);
    if (outcome.kind === "sent") this.set({ share_app: outcome.app });
    else if (outcome.kind === "failed") this.set({ share_app: null, error_key: "share" });
  }

  /** An imported project became the current scan (reported by the open-project dialog). */
  async import_done(): Promise<void> {
    remove_pref(PREF_LAST_FOLDERS);
    this.set({ project_to_open: null, last_folders: null, selected_days: [] });
    try {
      const days = await this.deps.invoke<DayRecord[]>("days").catch(() => [] as DayRecord[]);
      this.set({ day_list: days });
      const reply = await this.refresh_groups(this.state.sim_threshold, []);
      this.set({ blur_threshold: compute_blur_threshold(blur_scores(reply.photos)), tab: "days", view: "results" });
    } catch {
      this.set({ error_key: "scan" });
    }
  }

  // --- Views and choices ---

  set_tab(tab: Tab): void {
    if (tab !== this.state.tab) this.set({ tab });
  }

  go_home(): void {
    this.set({ view: "home" });
  }

  keep(group: number, pos: number): void {
    this.set((state) => {
      const kept = [...state.kept];
      kept[group] = pos;
      return { kept };
    });
  }

  /** Selecting is for the trash: a photo without its file on this computer is not selected. */
  toggle_badshot(index: number): void {
    const photo = this.state.result?.photos[index];
    if (!photo || !has_file(photo)) return;
    this.set((state) => ({
      badshot_selection: state.badshot_selection.includes(index)
        ? state.badshot_selection.filter((i) => i !== index)
        : [...state.badshot_selection, index],
    }));
  }

  select_badshots(indices: number[]): void {
    const photos = this.state.result?.photos ?? [];
    this.set({ badshot_selection: indices.filter((index) => photos[index] && has_file(photos[index])) });
  }

  // --- The trash ---

  /** Opens the confirmation on these photos; nothing happens for an empty list. */
  request_trash(photos: Photo[]): void {
    if (photos.length === 0) return;
    this.set({ error_key: null, trash_request: photos });
  }

  trash_group(group: number): void {
    const result = this.state.result;
    if (result) this.request_trash(group_trash_photos(result.groups[group], this.state.kept[group], result.photos));
  }

  trash_badshot_selection(): void {
    const result = this.state.result;
    if (!result) return;
    this.request_trash(this.state.badshot_selection.map((index) => result.photos[index]).filter((photo) => photo && has_file(photo)));
  }

  async refresh_trash(): Promise<void> {
    const batches = await this.deps.invoke<TrashBatch[]>("list_trash").catch(() => null);
    if (batches) this.set({ trash_batches: batches });
  }

  /** After the trash changed: the groups and the trash list, asked together; a failed regroup changes nothing. */
  private async refresh_groups_and_trash(): Promise<void> {
    await Promise.all([this.refresh_groups(this.state.sim_threshold).catch(ignore), this.refresh_trash()]);
  }

  async confirm_trash(paths: string[]): Promise<void> {
    this.set({ trash_request: null });
    let moved: TrashReply;
    try {
      moved = await this.deps.invoke<TrashReply>("trash_photos", { paths });
    } catch {
      // The line goes up after the regroup, which clears the errors of the results before it.
      await this.refresh_groups_and_trash();
      this.set({ error_key: "trash" });
      return;
    }
    // The files are in the trash: whatever happens to the regroup, the undo
    // must be offered.
    await this.refresh_groups(this.state.sim_threshold).catch(() => this.set({ error_key: "scan" }));
    await this.refresh_trash();
    const removed = new Set(paths);
    this.set((state) => ({
      day_grid: state.day_grid ? { ...state.day_grid, photos: state.day_grid.photos.filter((p) => !removed.has(p.path)) } : null,
      grid_viewer: state.grid_viewer ? grid_viewer_without(state.grid_viewer, removed) : null,
    }));
    this.deps.invoke<DayRecord[]>("days").then((days) => this.set({ day_list: days }), ignore);
    this.show_toast({ batch_id: moved.batch_id, count: moved.count });
    // The prompt must not cover the toast's Undo: it waits until the toast has gone.
    if (moved.count > 0 && this.deps.review_prompt_due()) this.review_waiting = true;
  }

  show_toast(batch: { batch_id: string; count: number }): void {
    if (this.toast_timer !== null) this.deps.clear_timeout(this.toast_timer);
    this.set({ toast_batch: batch });
    this.toast_timer = this.deps.set_timeout(() => {
      this.toast_timer = null;
      this.set({ toast_batch: null });
      this.toast_gone();
    }, TOAST_MS);
  }

  hide_toast(): void {
    if (this.toast_timer !== null) this.deps.clear_timeout(this.toast_timer);
    this.toast_timer = null;
    if (this.state.toast_batch) this.set({ toast_batch: null });
    this.toast_gone();
  }

  private toast_gone(): void {
    if (!this.review_waiting) return;
    this.review_waiting = false;
    this.deps.set_timeout(() => this.set({ review_open: true }), REVIEW_PROMPT_DELAY_MS);
  }

  async undo_toast(): Promise<void> {
    const batch = this.state.toast_batch;
    if (!batch) return;
    this.hide_toast();
    const undone = await this.deps.invoke("undo_trash", { batchId: batch.batch_id }).then(
      () => true,
      () => false,
    );
    await this.refresh_groups_and_trash();
    if (!undone) this.set({ error_key: "trash" });
  }

  async put_back(batch_id: string): Promise<void> {
    await this.deps.invoke("undo_trash", { batchId: batch_id }).catch(ignore);
    await this.refresh_groups_and_trash();
  }

  async empty_trash(): Promise<void> {
    this.set({ empty_trash_open: false });
    await this.deps.invoke("empty_trash").catch(ignore);
    this.hide_toast();
    await this.refresh_trash();
  }

  /** The top bar's trash link: between the results and the trash view. */
  async toggle_trash_view(): Promise<void> {
    await this.refresh_trash();
    const state = this.state;
    if (state.view === "trash") this.set({ view: state.result ? "results" : "home" });
    else this.set({ view: "trash" });
  }

  leave_trash_view(): void {
    this.set((state) => ({ view: state.result ? "results" : "home" }));
  }

  // --- Copies saved from the viewer ---

  /** Queues the adding of a saved copy; each waits for the one before it. */
  add_saved_copy(source: Photo, path: string): Promise<void> {
    this.saved_queue = this.saved_queue.then(() => this.add_saved_copy_now(source, path)).catch(ignore);
    return this.saved_queue;
  }

  private async add_saved_copy_now(source: Photo, path: string): Promise<void> {
    const added = await this.deps.invoke<Photo | null>("add_to_scan", { path });
    if (!added) return;
    const state = this.state;
    const days = state.selected_days.length > 0 ? [...state.selected_days] : null;
    const seq = ++this.regroup_seq;
    const [day_list, reply] = await Promise.all([
      this.deps.invoke<DayRecord[]>("days").catch(() => null),
      this.deps.invoke<RegroupResult>("regroup", { threshold: state.sim_threshold, days, withPhotos: true }).catch(() => null),
    ]);
    if (day_list) this.set({ day_list });
    const photo = reply?.photos.find((p) => p.path === path) ?? added;

    if (day_key(photo.taken) === day_key(source.taken)) {
      this.set((now) => {
        const changes: Partial<ShellState> = {};
        if (now.day_grid) {
          const photos = insert_after_source(now.day_grid.photos, source.path, photo);
          if (photos) changes.day_grid = { ...now.day_grid, photos };
        }
        if (now.grid_viewer) {
          const viewer = now.grid_viewer;
          const inserted = insert_after_source(viewer.photos, source.path, photo);
          if (inserted) {
            const shown = viewer.photos[viewer.at]?.path;
            const photos = viewer.order ? sort_by_time(inserted, viewer.order) : inserted;
            const at = Math.max(0, photos.findIndex((p) => p.path === shown));
            changes.grid_viewer = { ...viewer, photos, at };
          }
        }
        return changes;
      });
    }

    const old = this.state.result;
    if (!reply || !old || seq !== this.regroup_seq) return;
    this.set((now) => ({
      result: reply,
      error_key: null,
      kept: carry_over_kept(old, now.kept, reply),
      badshot_selection: carry_over_selection(old.photos, now.badshot_selection, reply.photos),
      results_viewer: now.results_viewer ? carry_over_viewer(old.photos, now.results_viewer, reply) : null,
    }));
  }
}

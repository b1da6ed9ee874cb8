// The root component. There are no routes: one store holds every piece of
// state that more than one view or dialog needs (shell_state.ts), the flows
// that talk to the core change it (shell_flows.ts), and this component draws
// the view of the moment with its dialogs and wires the views' reports to
// the flows.

import { useEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import { translate } from "../i18n";
import { useLanguage } from "../i18n/use_language";
import type { ScanProgress } from "../lib/core_types";
import { format_bytes } from "../lib/format";
import { apply_theme } from "../lib/theme";
import { listen, on_drag_drop, open_dialog } from "../transport";
import { ScanProgressScreen } from "../scan/ScanProgressScreen";
import { DuplicatesTab } from "../duplicates/DuplicatesTab";
import type { GroupActions } from "../duplicates/GroupCard";
import { order_groups } from "../duplicates/order_groups";
import { BadShotTab, type BadShotActions } from "../badshots/BadShotTab";
import { count_bad_shots } from "../badshots/categories";
import { TrashConfirmDialog } from "../trash/TrashConfirmDialog";
import { EmptyTrashDialog } from "../trash/EmptyTrashDialog";
import { TrashScreen } from "../trash/TrashScreen";
import { UndoToast } from "../trash/UndoToast";
import { FoldersTab } from "./FoldersTab";
import { HomeScreen } from "./HomeScreen";
import { ResultsScreen } from "./ResultsScreen";
import { ErrorToast } from "./ErrorToast";
import { TopBar } from "./TopBar";
import { ShellFlows } from "./shell_flows";
import { ShellStore, trash_totals } from "./shell_state";
import { useDuplicatesCursor } from "./use_duplicates_cursor";
import { ResultsViewerLayer } from "./ResultsViewerLayer";
import { GalleryTab } from "../gallery/GalleryTab";
import { PhotoGridDialog } from "../gallery/PhotoGridDialog";
import { colour_grid, include_library_days, load_day_grid } from "../gallery/gallery_flows";
import { OverviewTab } from "../overview/OverviewTab";
import { SendDialog } from "../send/SendDialog";
import { kept_paths } from "../send/kept_paths";
import { ExportProjectDialog } from "../project_dialogs/ExportProjectDialog";
import { OpenProjectDialog } from "../project_dialogs/OpenProjectDialog";
import { PROJECT_FILTERS, suggested_project_name } from "../project_dialogs/project_logic";
import { SettingsDialog } from "../settings/SettingsDialog";
import { GuideDialog } from "../guide/GuideDialog";
import { mark_guide_seen } from "../guide/guide_seen";
import { ReviewPrompt } from "../review_prompt/ReviewPrompt";
import "./app.css";

const ignore = () => {};

declare global {
  interface Window {
    __vallixShell?: { store: ShellStore; flows: ShellFlows };
  }
}

export function AppShell() {
  const [{ store, flows }] = useState(() => {
    const made = new ShellStore();
    return { store: made, flows: new ShellFlows(made) };
  });
  const state = useSyncExternalStore(store.subscribe, store.get);
  // End-to-end tests and the screenshot script read and set the state; the
  // shell marks the page only under --automation.
  useEffect(() => {
    if (document.documentElement.dataset.automation === "1") window.__vallixShell = { store, flows };
  }, [store, flows]);
  const lang = useLanguage();

  // Applied at the first render and on every change, so a stored theme holds from the start.
  useEffect(() => apply_theme(state.theme_choice), [state.theme_choice]);

  // The core's events and the window's drag and drop, for the life of the root.
  const mounted = useRef(false);
  useEffect(() => {
    if (!mounted.current) {
      mounted.current = true;
      flows.mount();
    }
    const stops: Array<Promise<() => void>> = [
      listen<ScanProgress>("scan-progress", (message) => flows.on_progress(message.payload)),
      listen<number>("scan-skipped", (message) => flows.on_skipped(Number(message.payload) || 0)),
      listen<ScanProgress>("download-progress", (message) => flows.on_download_progress(message.payload)),
      on_drag_drop((event) => flows.on_drag_drop(event)),
    ];
    return () => {
      for (const stop of stops) stop.then((unsubscribe) => unsubscribe(), ignore);
    };
  }, [flows]);

  // The window goes back to the top whenever the tab changes.
  useEffect(() => {
    window.scrollTo(0, 0);
  }, [state.tab]);

  const result = state.result;
  const order = useMemo(() => (result ? order_groups(result, state.group_order) : []), [result, state.group_order]);
  const bad_shot_count = result ? count_bad_shots(result.photos) : 0;
  // Only the send dialog shows it: not worked out over every photo at every regroup.
  const kept_count = useMemo(
    () => (state.send_open ? kept_paths(result, state.blur_threshold).length : 0),
    [state.send_open, result, state.blur_threshold],
  );
  const trash = trash_totals(state.trash_batches);

  const cursor_repeat = useDuplicatesCursor(store, flows, order);

  // The tabs' callbacks: made once, they always reach the latest state through the store.
  const [group_actions] = useState<GroupActions>(() => ({
    keep: (group, pos) => flows.keep(group, pos),
    compare: (group) => store.set({ compare_group: group }),
    trash: (group) => flows.trash_group(group),
    expand: (group, pos) => {
      const indices = store.get().result?.groups[group]?.indices;
      if (indices) store.set({ results_viewer: { indices, at: pos, group } });
    },
  }));
  const [badshot_actions] = useState<BadShotActions>(() => ({
    toggle: (index) => flows.toggle_badshot(index),
    select_all: (indices) => flows.select_badshots(indices),
    clear: () => store.set({ badshot_selection: [] }),
    trash: () => flows.trash_badshot_selection(),
    expand: (indices, position) => store.set({ results_viewer: { indices, at: position } }),
  }));

  const open_project_file = async () => {
    const chosen = await open_dialog({ filters: PROJECT_FILTERS }).catch(() => null);
    if (typeof chosen === "string" && chosen) store.set({ project_to_open: chosen });
  };

  let content = null;
  if (state.view === "home") {
    content = (
      <HomeScreen
        dragging={state.dragging}
        lastFolders={state.last_folders}
        errorKey={state.error_key}
        onChoose={() => void flows.choose_folders()}
        onScanAgain={(folders) => void flows.start_scan(folders)}
        onOpenProject={() => void open_project_file()}
      />
    );
  } else if (state.view === "scanning") {
    content = <ScanProgressScreen progress={state.progress} lang={lang} onCancel={() => flows.cancel_scan()} />;
  } else if (state.view === "trash") {
    content = (
      <TrashScreen
        batches={state.trash_batches}
        count={trash.count}
        bytes={trash.bytes}
        lang={lang}
        onEmpty={() => store.set({ empty_trash_open: true })}
        onBack={() => flows.leave_trash_view()}
        onPutBack={(batch_id) => void flows.put_back(batch_id)}
      />
    );
  } else if (result) {
    let tab = null;
    if (state.tab === "duplicates") {
      tab = (
        <DuplicatesTab
          view={result}
          order={order}
          direction={state.group_order}
          kept={state.kept}
          threshold={state.sim_threshold}
          cursor={state.cursor}
          cursorRepeat={cursor_repeat}
          lang={lang}
          actions={group_actions}
          onDirection={(group_order) => store.set({ group_order })}
          onThreshold={(threshold) => flows.set_threshold(threshold)}
        />
      );
    } else if (state.tab === "badshot") {
      tab = <BadShotTab view={result} selection={state.badshot_selection} actions={badshot_actions} />;
    } else if (state.tab === "addFolders") {
      tab = (
        <FoldersTab
          folders={state.last_folders}
          onRemove={(folder) => void flows.remove_folder(folder)}
          onAdd={() => void flows.add_folders()}
        />
      );
    } else if (state.tab === "days") {
      tab = (
        <GalleryTab
          days={state.day_list}
          libraryDays={state.library_days}
          hasLibrary={state.library_path !== null}
          libraryIncluded={state.library_included}
          libraryLoading={state.library_loading}
          libraryPhase={state.library_phase}
          libraryError={state.library_error}
          photos={result.photos}
          selectedDays={state.selected_days}
          onIncludeLibrary={() => {
            const now = store.get();
            void include_library_days(now.library_path, now.day_list, (patch) => store.set(patch), () =>
              flows.refresh_groups(store.get().sim_threshold),
            );
          }}
          onOpenDay={(key) => {
            const now = store.get();
            void load_day_grid(now.result, key, now.library_path, now.library_days, lang).then(
              (grid) => grid && store.set({ results_viewer: null, day_grid: grid }),
            );
          }}
          onOpenColour={(bucket, photos) => store.set({ day_grid: colour_grid(bucket, photos) })}
          onToggleDay={(key) => void flows.toggle_day(key)}
          onClearDays={() => void flows.clear_days()}
        />
      );
    } else {
      tab = <OverviewTab result={result} blurThreshold={state.blur_threshold} />;
    }
    content = (
      <ResultsScreen
        result={result}
        lang={lang}
        tab={state.tab}
        dayCount={state.day_list.length}
        badShotCount={bad_shot_count}
        selectedDays={state.selected_days.length}
        skippedCount={state.skipped_count}
        offlineBytes={state.offline_bytes}
        downloadProgress={state.download_progress}
        onTab={(next) => flows.set_tab(next)}
        onBack={() => flows.go_home()}
        onClearDays={() => void flows.clear_days()}
        onDownload={() => void flows.download_offline()}
      >
        {tab}
      </ResultsScreen>
    );
  }

  const trash_open = state.trash_request !== null;
  return (
    <div className={state.dragging ? "app-shell dropping" : "app-shell"}>
      <TopBar
        view={state.view}
        lang={lang}
        trashCount={trash.count}
        photoCount={result?.photos.length ?? 0}
        onTrashLink={() => void flows.toggle_trash_view()}
        onSend={() => store.set({ send_open: true })}
        onSettings={() => store.set({ settings_open: true })}
      />
      <main className="app-main">{content}</main>

      <ResultsViewerLayer state={state} store={store} flows={flows} lang={lang} paused={trash_open} />

      {state.day_grid && (
        <PhotoGridDialog
          title={state.day_grid.title}
          photos={state.day_grid.photos}
          order={state.grid_order}
          colourSorted={!!state.day_grid.colourSorted}
          paused={state.grid_viewer !== null || state.grid_compare !== null || trash_open}
          onOrder={(grid_order) => store.set({ grid_order })}
          onSelect={(at, photos) =>
            store.set((now) => ({ grid_viewer: { photos, at, order: now.day_grid?.colourSorted ? undefined : now.grid_order } }))
          }
          onCompare={(photos) => store.set({ grid_compare: photos })}
          onClose={() => store.set({ day_grid: null })}
        />
      )}

      {/* The guide opens with the page, so anything opened later (a project
          named on the command line) stacks over it. */}
      {state.guide_open && (
        <GuideDialog
          onClose={() => {
            mark_guide_seen();
            store.set({ guide_open: false });
          }}
        />
      )}
      {state.send_open && (
        <SendDialog
          keptCount={kept_count}
          onEditor={() => void flows.send_kept_to_editor()}
          onFile={() => store.set({ send_open: false, export_open: true })}
          onClose={() => store.set({ send_open: false })}
        />
      )}
      {state.export_open && (
        <ExportProjectDialog
          threshold={state.sim_threshold}
          suggestedName={suggested_project_name(state.last_folders)}
          onClose={() => store.set({ export_open: false })}
        />
      )}
      {state.project_to_open && (
        <OpenProjectDialog
          key={state.project_to_open}
          path={state.project_to_open}
          onClose={() => store.set({ project_to_open: null })}
          onImported={() => void flows.import_done()}
        />
      )}
      {state.settings_open && (
        <SettingsDialog
          theme={state.theme_choice}
          inResults={state.view === "results"}
          scanning={state.view === "scanning"}
          onTheme={(theme_choice) => store.set({ theme_choice })}
          onOpenGuide={() => store.set({ settings_open: false, guide_open: true })}
          onCacheCleared={() => store.set({ settings_open: false, view: "home" })}
          onClose={() => store.set({ settings_open: false })}
        />
      )}
      {state.review_open && <ReviewPrompt onClose={() => store.set({ review_open: false })} />}

      {state.trash_request && (
        <TrashConfirmDialog
          photos={state.trash_request}
          lang={lang}
          onCancel={() => store.set({ trash_request: null })}
          onConfirm={(paths) => void flows.confirm_trash(paths)}
        />
      )}
      {state.empty_trash_open && (
        <EmptyTrashDialog
          count={trash.count}
          size={format_bytes(trash.bytes, lang)}
          onCancel={() => store.set({ empty_trash_open: false })}
          onConfirm={() => void flows.empty_trash()}
        />
      )}
      {state.toast_batch && <UndoToast count={state.toast_batch.count} onUndo={() => void flows.undo_toast()} />}
      {(state.error_key === "trash" || state.error_key === "share") && (state.view === "results" || state.view === "trash") && (
        <ErrorToast message={translate("error." + state.error_key)} onClose={() => store.set({ error_key: null })} />
      )}
    </div>
  );
}

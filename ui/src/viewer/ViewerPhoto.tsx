// One photo in the viewer, with everything that belongs to it: its detail
// file, zoom and pan, the saved-copy notes, the subject box of the crop and
// the core's filtered renderings. The component is keyed by the photo, so
// moving to another photo starts all of it afresh, and every reply that
// arrives for an earlier photo lands in an unmounted component and is
// dropped.

import { type PointerEvent as ReactPointerEvent, type MouseEvent as ReactMouseEvent, useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { translate } from "../i18n";
import type { Photo } from "../lib/core_types";
import { format_bytes, format_date } from "../lib/format";
import { path_name } from "../lib/path_name";
import { useMounted } from "../lib/use_mounted";
import { has_file } from "../lib/photo_file";
import { error_text, file_src, invoke } from "../transport";
import { TrashIcon } from "../components/icons";
import { FindingsPanel } from "../badshots/FindingsPanel";
import { size_text } from "../duplicates/member_text";
import type { EditingState, PhotoViewerProps } from "./viewer_types";
import { CENTRE_SUBJECT, type SubjectBox, crop_label, crop_presets } from "./crop";
import { CropOverlay } from "./CropOverlay";
import { FilterStrip } from "./FilterStrip";
import { css_filter, filter_display_name, is_lut, needs_core } from "./presets";
import { useFilterPreview } from "./use_filter_preview";
import { useUiZoom } from "./use_ui_zoom";
import { FITTED, type Point, type Size, ZOOM_STEP, actual_zoom, clamp_pan, max_zoom, step_index, wheel_factor, zoom_about, zoom_label } from "./zoom";

type Note = { path: string; crop: boolean } | { error: string; crop: boolean };

export interface ViewerPhotoProps extends PhotoViewerProps {
  photo: Photo;
  editing: EditingState;
  setEditing: (patch: Partial<EditingState>) => void;
}

const NOTE_MS = 8000;
const MAIN_PREVIEW = 2560;
const FULL_PREVIEW = 65536;

function typing_in_field(): boolean {
  const focused = document.activeElement;
  return focused instanceof HTMLTextAreaElement || (focused instanceof HTMLInputElement && focused.type !== "range" && focused.type !== "button");
}

export function ViewerPhoto(props: ViewerPhotoProps) {
  const { photo, photos, index, editing, setEditing, lang } = props;
  const n = photos.length;
  const ui_zoom = useUiZoom();

  const [zoom, set_zoom] = useState(FITTED);
  const [source, set_source] = useState({ shown: photo.preview, detail: photo.preview });
  const [natural, set_natural] = useState<Size | null>(null);
  const [fitted, set_fitted] = useState<Size | null>(null);
  const [developed, set_developed] = useState<{ file: string; width: number; height: number } | null>(null);
  const [note, set_note] = useState<Note | null>(null);
  const [cleaning, set_cleaning] = useState(false);
  const [saving_crop, set_saving_crop] = useState(false);
  const [subject, set_subject] = useState<SubjectBox | null>(null);
  const [frame, set_frame] = useState<[number, number, number, number] | null>(null);
  const ready = developed !== null;
  // A photo whose file is not on this computer is only looked at: no copies, filters or crops of it.
  const editable = has_file(photo);
  const crop_preset = (editable && crop_presets.find((preset) => preset.id === editing.crop)) || null;

  const stage = useRef<HTMLDivElement | null>(null);
  const image = useRef<HTMLImageElement | null>(null);
  const live = useMounted();

  // Loading: the detail file, then the developed one, whose load gates the saves.
  useEffect(() => {
    let current = true;
    (async () => {
      const detail = await invoke<string>("detail_preview", { path: photo.path });
      if (!current || !detail) return;
      set_source({ shown: detail, detail });
      const file = await invoke<string>("detail_preview", { path: photo.path, developed: true });
      if (!current || !file) return;
      const probe = new Image();
      await new Promise<void>((resolve, reject) => {
        probe.onload = () => resolve();
        probe.onerror = () => reject(new Error("the picture did not load"));
        probe.src = file_src(file);
      });
      if (current) set_developed({ file, width: probe.naturalWidth, height: probe.naturalHeight });
    })().catch(() => {});
    return () => {
      current = false;
    };
  }, [photo.path]);

  // The fitted size, followed as the window changes.
  useLayoutEffect(() => {
    const node = image.current;
    if (!node || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => set_fitted({ width: node.clientWidth, height: node.clientHeight }));
    observer.observe(node);
    return () => observer.disconnect();
  }, []);

  const actual = actual_zoom(natural?.width ?? null, fitted?.width ?? null, ui_zoom);
  const largest = max_zoom(actual);

  // The centre the zoom turns about: the stage's, taken from the picture's own box (its centre
  // less the pan), so that the layout's rounding of the centred picture cannot shift the point.
  const geometry = () => {
    const box = image.current?.getBoundingClientRect();
    return {
      fitted: fitted ?? { width: 0, height: 0 },
      stage: { width: stage.current?.clientWidth ?? 0, height: stage.current?.clientHeight ?? 0 },
      centre: box ? { x: box.left + box.width / 2 - zoom.pan.x, y: box.top + box.height / 2 - zoom.pan.y } : { x: 0, y: 0 },
    };
  };
  const zoom_by = (factor: number, point: Point | null) => {
    const g = geometry();
    set_zoom((old) => zoom_about(old, factor, point, g, largest));
  };

  // The filter on the main image: the page's own matrix, or the core's rendering once it came.
  const filter = editable ? editing.filter : null;
  const core_filter = filter !== null && needs_core(filter);
  const zoomed = zoom.zoom > 1;
  const core_preview = useFilterPreview(core_filter, source.detail, filter, MAIN_PREVIEW);
  // The full-size rendering only once the user zooms in, once per filter and photo.
  const full_preview = useFilterPreview(core_filter && zoomed, source.detail, filter, FULL_PREVIEW);

  let shown_src = source.shown;
  let css = "none";
  if (filter !== null && !core_filter) css = css_filter(filter);
  else if (core_filter) {
    if (zoomed && full_preview) shown_src = full_preview;
    else if (core_preview) shown_src = core_preview;
    else if (!is_lut(filter!)) css = css_filter(filter!); // flash: its matrix alone until the core's arrives
  }

  // The crop: the subject box, asked once per photo while a preset is on.
  useEffect(() => {
    if (!crop_preset || subject) return;
    let current = true;
    invoke<SubjectBox>("crop_subject", { file: source.detail }).then(
      (box) => current && set_subject(box),
      () => current && set_subject(CENTRE_SUBJECT),
    );
    return () => {
      current = false;
    };
  }, [crop_preset, subject, source.detail]);

  const close_note_later = useRef<ReturnType<typeof setTimeout> | null>(null);
  const show_note = useCallback((next: Note | null) => {
    if (close_note_later.current) clearTimeout(close_note_later.current);
    close_note_later.current = null;
    set_note(next);
    if (next && "path" in next) close_note_later.current = setTimeout(() => set_note(null), NOTE_MS);
  }, []);
  useEffect(() => () => void (close_note_later.current && clearTimeout(close_note_later.current)), []);

  const save_file = developed?.file ?? source.detail;

  // Both saves write a new file beside the photo and report it in the note.
  const save_copy = async (command: string, args: Record<string, unknown>, crop: boolean, set_busy: (busy: boolean) => void) => {
    set_busy(true);
    show_note(null);
    try {
      const path = await invoke<string>(command, { path: photo.path, file: save_file, ...args, dest: null });
      // The copy exists whatever the user did meanwhile: the root adds it to the scan.
      props.onSaved(photo, path);
      if (live.current) show_note({ path, crop });
    } catch (error) {
      if (live.current) show_note({ error: error_text(error), crop });
    } finally {
      if (live.current) set_busy(false);
    }
  };

  const remove_exif = () => save_copy("save_without_metadata", { label: translate("viewer.cleanLabel") }, false, set_cleaning);

  const save_crop = async () => {
    if (!crop_preset || !frame) return;
    const label = crop_label(crop_preset.id, filter === null ? null : filter_display_name(filter, editing.luts));
    await save_copy("save_filtered", { filter, frame, label }, true, set_saving_crop);
  };

  // Keys. The latest values are read through a ref, so the listener is installed once.
  const keys = useRef({ props, zoom_by, crop_on: !!crop_preset, strip_on: editable && editing.strip_open, n, index });
  useLayoutEffect(() => {
    keys.current = { props, zoom_by, crop_on: !!crop_preset, strip_on: editable && editing.strip_open, n, index };
  });
  useEffect(() => {
    const on_key = (event: KeyboardEvent) => {
      const { props: now, zoom_by: zoom_now, crop_on, strip_on, n: count, index: at } = keys.current;
      if (now.paused) return;
      const command = event.ctrlKey || event.metaKey;
      const key = event.key;
      if ((key === "+" || key === "=") && !command) {
        if (!crop_on) zoom_now(ZOOM_STEP, null);
      } else if (key === "-" && !command) {
        if (!crop_on) zoom_now(1 / ZOOM_STEP, null);
      } else if (key === "0" && !command) {
        set_zoom(FITTED);
      } else if (key === "ArrowRight" || key === "ArrowLeft") {
        if (count > 1) now.onIndex(step_index(at, key === "ArrowRight" ? 1 : -1, count));
      } else if (key === "Escape") {
        if (crop_on) setEditing({ crop: null });
        else if (strip_on) setEditing({ strip_open: false, help_open: false, filter: null });
        else now.onClose();
      } else if (key === "Backspace" || key === "Delete") {
        if (!has_file(now.photo) || !now.onTrash || typing_in_field()) return;
        now.onTrash(now.photo);
      } else {
        return;
      }
      event.preventDefault();
    };
    window.addEventListener("keydown", on_key);
    return () => window.removeEventListener("keydown", on_key);
  }, [setEditing]);

  // The wheel zooms about the pointer; the listener is not passive so that the page does not scroll.
  useEffect(() => {
    const node = stage.current;
    if (!node) return;
    const on_wheel = (event: WheelEvent) => {
      event.preventDefault();
      if (keys.current.crop_on) return;
      keys.current.zoom_by(wheel_factor(event.deltaY), { x: event.clientX, y: event.clientY });
    };
    node.addEventListener("wheel", on_wheel, { passive: false });
    return () => node.removeEventListener("wheel", on_wheel);
  }, []);

  // Dragging the picture while zoomed.
  const drag = useRef<{ x: number; y: number; pan: Point } | null>(null);
  const on_pointer_down = (event: ReactPointerEvent) => {
    if (zoom.zoom <= 1 || crop_preset || event.button !== 0) return;
    if ((event.target as HTMLElement).closest("button")) return;
    drag.current = { x: event.clientX, y: event.clientY, pan: zoom.pan };
    stage.current?.setPointerCapture(event.pointerId);
  };
  const on_pointer_move = (event: ReactPointerEvent) => {
    const start = drag.current;
    if (!start) return;
    const pan = { x: event.clientX - (start.x - start.pan.x), y: event.clientY - (start.y - start.pan.y) };
    const g = geometry();
    set_zoom((old) => ({ zoom: old.zoom, pan: clamp_pan(pan, old.zoom, g.fitted, g.stage) }));
  };
  const on_pointer_up = () => {
    drag.current = null;
  };
  const on_stage_click = (event: ReactMouseEvent) => {
    if (event.target === stage.current && zoom.zoom === 1 && !crop_preset) props.onClose();
  };
  const on_double_click = (event: ReactMouseEvent) => {
    if (crop_preset) return;
    if (zoom.zoom > 1) set_zoom(FITTED);
    else zoom_by(3, { x: event.clientX, y: event.clientY });
  };

  const toggle_crop = (id: string) => {
    set_zoom(FITTED);
    setEditing({ crop: editing.crop === id ? null : id });
  };

  const a = natural ? natural.width / Math.max(natural.height, 1) : fitted ? fitted.width / Math.max(fitted.height, 1) : 1;
  const label = zoom_label(zoom.zoom, actual, natural !== null && fitted !== null);

  const info: string[] = [];
  const dims = size_text(photo);
  if (dims) info.push(dims);
  info.push(format_bytes(photo.size, lang));
  const date = format_date(photo.taken, lang);
  if (date) info.push(date);
  if (photo.blur !== null && photo.blur !== undefined) info.push(`${translate("viewer.sharpness")} ${Math.round(photo.blur)}`);

  return (
    <>
      <header className="viewer-bar">
        <span className="mono viewer-name" title={photo.path}>
          {photo.name}
        </span>
        {n > 1 && <span className="mono viewer-counter">{`${index + 1} / ${n}`}</span>}
        <span className="spacer" />
        {editable && (
          <>
            <button
              type="button"
              className={editing.strip_open ? "btn small lb-btn on" : "btn small lb-btn"}
              aria-pressed={editing.strip_open}
              onClick={() => setEditing(editing.strip_open ? { strip_open: false, help_open: false, filter: null } : { strip_open: true })}
            >
              {translate("viewer.filters")}
            </button>
            <button type="button" className="btn small lb-btn viewer-clean" title={translate("viewer.cleanHint")} disabled={cleaning || !ready} onClick={() => void remove_exif()}>
              {translate(cleaning ? "viewer.saving" : "viewer.clean")}
            </button>
            <span className="viewer-group crop-group">
              <span className="crop-label small-caps">{translate("viewer.crop")}</span>
              {crop_presets.map((preset) => (
                <button
                  key={preset.id}
                  type="button"
                  className={editing.crop === preset.id ? "btn small lb-btn crop-preset on" : "btn small lb-btn crop-preset"}
                  aria-pressed={editing.crop === preset.id}
                  onClick={() => toggle_crop(preset.id)}
                >
                  {preset.id}
                </button>
              ))}
              {crop_preset && (
                <button type="button" className="btn small lb-btn crop-save" disabled={saving_crop || !ready || !frame} onClick={() => void save_crop()}>
                  {translate(saving_crop ? "viewer.saving" : "viewer.cropSave")}
                </button>
              )}
            </span>
          </>
        )}
        <span className="viewer-group zoom-group">
          <button
            type="button"
            className="btn small lb-btn zoom-button"
            aria-label={translate("viewer.zoomOut")}
            title={translate("viewer.zoomOut")}
            disabled={zoom.zoom <= 1 || !!crop_preset}
            onClick={() => zoom_by(1 / ZOOM_STEP, null)}
          >
            −
          </button>
          <button
            type="button"
            className="btn small lb-btn mono zoom-label"
            title={translate(zoom.zoom === 1 ? "viewer.actual" : "viewer.fit")}
            onClick={() => set_zoom(zoom.zoom > 1 ? FITTED : { zoom: Math.max(1, Math.min(actual, largest)), pan: { x: 0, y: 0 } })}
          >
            {label}
          </button>
          <button
            type="button"
            className="btn small lb-btn zoom-button"
            aria-label={translate("viewer.zoomIn")}
            title={translate("viewer.zoomIn")}
            disabled={zoom.zoom >= largest || !!crop_preset}
            onClick={() => zoom_by(ZOOM_STEP, null)}
          >
            +
          </button>
        </span>
        {props.onTrash && editable && (
          <button
            type="button"
            className="btn small lb-btn viewer-trash"
            aria-label={translate("viewer.trash")}
            title={translate("viewer.trash")}
            onClick={() => props.onTrash!(photo)}
          >
            <TrashIcon />
          </button>
        )}
        {props.onKeep && (
          <button
            type="button"
            className={props.isKept ? "btn small keep-button on" : "btn small lb-btn keep-button"}
            disabled={props.isKept}
            onClick={() => props.onKeep!(index)}
          >
            {translate(props.isKept ? "group.kept" : "viewer.keep")}
          </button>
        )}
        <button type="button" className="btn small lb-btn viewer-close" aria-label={translate("viewer.close")} title={translate("viewer.close")} onClick={props.onClose}>
          ✕
        </button>
        {/* Under the bar, however many rows it wraps into. */}
        {note && (
          <div className={"error" in note ? "viewer-note failed" : "viewer-note"} role="status">
            {"path" in note ? (
              <>
                <span title={note.path}>{translate(note.crop ? "viewer.cropSaved" : "viewer.cleanSaved", { name: path_name(note.path) })}</span>
                <button type="button" className="link" onClick={() => invoke("reveal_file", { path: note.path }).catch(() => {})}>
                  {translate("viewer.reveal")}
                </button>
              </>
            ) : (
              <span className="error" title={note.error}>
                {translate("viewer.cleanFailed", { error: note.error })}
              </span>
            )}
            <button type="button" className="note-close" aria-label={translate("viewer.close")} onClick={() => show_note(null)}>
              ✕
            </button>
          </div>
        )}
      </header>

      <div
        ref={stage}
        className={zoomed ? "stage zoomed" : "stage"}
        onPointerDown={on_pointer_down}
        onPointerMove={on_pointer_move}
        onPointerUp={on_pointer_up}
        onPointerCancel={on_pointer_up}
        onClick={on_stage_click}
        onDoubleClick={on_double_click}
      >
        <div className="viewer-findings">
          <FindingsPanel bad={photo.bad_shot} />
        </div>
        <img
          ref={image}
          className={zoomed ? "viewer-image" : "viewer-image settle"}
          src={file_src(shown_src)}
          alt={photo.name}
          draggable={false}
          style={{ transform: `translate(${zoom.pan.x}px, ${zoom.pan.y}px) scale(${zoom.zoom})`, filter: css }}
          onLoad={(event) => {
            const node = event.currentTarget;
            // The zoom keeps the detail file's own size, not that of a filtered rendering.
            if (shown_src === source.shown) set_natural({ width: node.naturalWidth, height: node.naturalHeight });
            set_fitted({ width: node.clientWidth, height: node.clientHeight });
          }}
        />
        {crop_preset && (
          <CropOverlay
            image={image}
            preset={crop_preset}
            aspect={a}
            natural={natural}
            subject={subject}
            onFrame={set_frame}
          />
        )}
        {n > 1 && zoom.zoom === 1 && (
          <>
            <button
              type="button"
              className="viewer-nav prev"
              aria-label={translate("viewer.previous")}
              onClick={(event) => {
                event.stopPropagation();
                props.onIndex(step_index(index, -1, n));
              }}
            >
              ‹
            </button>
            <button
              type="button"
              className="viewer-nav next"
              aria-label={translate("viewer.next")}
              onClick={(event) => {
                event.stopPropagation();
                props.onIndex(step_index(index, 1, n));
              }}
            >
              ›
            </button>
          </>
        )}
      </div>

      {editable && editing.strip_open && (
        <FilterStrip
          photo={photo}
          detail={source.detail}
          saveFile={save_file}
          ready={ready}
          editing={editing}
          setEditing={setEditing}
          onSaved={props.onSaved}
        />
      )}

      <footer className="mono viewer-info">
        {info.map((part) => (
          <span key={part}>{part}</span>
        ))}
        <span className="viewer-hint">{translate("viewer.zoomHint")}</span>
      </footer>
    </>
  );
}

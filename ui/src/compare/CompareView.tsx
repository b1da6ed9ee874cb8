// The compare view: two or four photos side by side with one zoom and one
// pan shared by every pane (compare_zoom.ts), so that the same detail of
// near-identical shots can be judged together; opened on a group it also
// picks the photo to keep.

import { type PointerEvent as ReactPointerEvent, useEffect, useLayoutEffect, useRef, useState } from "react";
import { translate } from "../i18n";
import type { Photo } from "../lib/core_types";
import { format_bytes } from "../lib/format";
import { file_src, invoke } from "../transport";
import { useUiZoom } from "../viewer/use_ui_zoom";
import {
  COMPARE_STEP,
  FITTED_SHARED,
  type PaneGeometry,
  type SharedZoom,
  WHEEL_STEP,
  drag_centre,
  initial_panes,
  page_count,
  pane_pan,
  pane_scale,
  shared_actual,
  shared_label,
  shared_zoom_by,
} from "./compare_zoom";
import "./compare.css";

export interface CompareViewProps {
  photos: Photo[];
  /** Positions in `photos` to compare, in order. */
  indices: number[];
  /** Position in `photos` of the kept photo, or null. */
  kept: number | null;
  onKeep?: (index: number) => void;
  onClose: () => void;
  lang: string;
}

function same_geometry(a: PaneGeometry | undefined, b: PaneGeometry): boolean {
  return !!a && a.w === b.w && a.h === b.h && a.fw === b.fw && a.fh === b.fh && a.nw === b.nw && a.nh === b.nh;
}

export function CompareView({ photos, indices, kept, onKeep, onClose, lang }: CompareViewProps) {
  const ui_zoom = useUiZoom();
  const [panes, set_panes] = useState<2 | 4>(() => initial_panes(indices.length));
  const [page, set_page] = useState(0);
  const [focus, set_focus] = useState(0);
  const [zoom, set_zoom] = useState<SharedZoom>(FITTED_SHARED);
  const [details, set_details] = useState<Record<string, string>>({});
  const [failed, set_failed] = useState<Record<string, boolean>>({});
  const [geometry, set_geometry] = useState<Record<number, PaneGeometry>>({});
  const asked = useRef(new Set<string>());
  const grid = useRef<HTMLDivElement | null>(null);
  const pages = page_count(indices.length, panes);
  const shown = indices.slice(page * panes, page * panes + panes);

  // Detail sources, asked once per photo per opening of the view.
  useEffect(() => {
    let live = true;
    for (const index of shown) {
      const photo = photos[index];
      if (!photo || asked.current.has(photo.path)) continue;
      asked.current.add(photo.path);
      invoke<string>("detail_preview", { path: photo.path }).then(
        (file) => live && file && set_details((old) => ({ ...old, [photo.path]: file })),
        () => {},
      );
    }
    return () => {
      live = false;
    };
    // The page's photos are what matters, not the array's identity.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [shown.join(","), photos]);

  // Pane geometry after layout: fitted picture, stage, natural size.
  const measure = () => {
    const node = grid.current;
    if (!node) return;
    const next: Record<number, PaneGeometry> = {};
    node.querySelectorAll<HTMLElement>(".pane").forEach((pane, slot) => {
      const img = pane.querySelector("img");
      const stage = pane.querySelector<HTMLElement>(".pane-stage");
      if (!img || !stage || !img.complete || img.clientWidth === 0) return;
      next[slot] = { w: img.clientWidth, h: img.clientHeight, fw: stage.clientWidth, fh: stage.clientHeight, nw: img.naturalWidth, nh: img.naturalHeight };
    });
    set_geometry((old) => {
      const keys = Object.keys(next);
      if (keys.length === Object.keys(old).length && keys.every((k) => same_geometry(old[Number(k)], next[Number(k)]))) return old;
      return next;
    });
  };
  const measure_ref = useRef(measure);
  useLayoutEffect(() => {
    measure_ref.current = measure;
  });
  useLayoutEffect(() => {
    measure_ref.current();
  }, [page, panes, details]);
  useEffect(() => {
    const node = grid.current;
    if (!node || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => measure_ref.current());
    observer.observe(node);
    return () => observer.disconnect();
  }, []);

  const measured = Object.values(geometry);
  const focused = geometry[focus] ?? null;
  const zoom_by = (factor: number, slot: number | null, offset: { x: number; y: number } | null) => {
    const pane = (slot !== null ? geometry[slot] : null) ?? focused;
    set_zoom((old) => shared_zoom_by(old, factor, measured, pane, pane ? offset : null, ui_zoom));
  };
  const actual = () => {
    const next = shared_actual(focused, measured, ui_zoom);
    if (next) set_zoom(next);
  };

  const keep = (index: number) => {
    if (onKeep && indices.includes(index)) onKeep(index);
  };

  // Keys, read through a ref so that the listener is installed once.
  const latest = useRef({ zoom_by, keep, focus, shown, onClose });
  useLayoutEffect(() => {
    latest.current = { zoom_by, keep, focus, shown, onClose };
  });
  useEffect(() => {
    const on_key = (event: KeyboardEvent) => {
      const focused_element = document.activeElement;
      if (focused_element instanceof HTMLTextAreaElement || (focused_element instanceof HTMLInputElement && focused_element.type !== "range")) return;
      const now = latest.current;
      const command = event.ctrlKey || event.metaKey;
      const key = event.key;
      if ((key === "+" || key === "=" || key === "-" || key === "0") && command) return;
      if (key === "+" || key === "=") now.zoom_by(COMPARE_STEP, null, null);
      else if (key === "-") now.zoom_by(1 / COMPARE_STEP, null, null);
      else if (key === "0") set_zoom(FITTED_SHARED);
      else if (key === "ArrowRight") set_focus((f) => Math.min(f + 1, now.shown.length - 1));
      else if (key === "ArrowLeft") set_focus((f) => Math.max(f - 1, 0));
      else if (key === "Enter") {
        const index = now.shown[now.focus];
        if (index !== undefined) now.keep(index);
      } else if (key === "Escape") now.onClose();
      else return;
      event.preventDefault();
    };
    window.addEventListener("keydown", on_key);
    return () => window.removeEventListener("keydown", on_key);
  }, []);

  // The wheel zooms about the pointer when it is over a pane's picture area.
  useEffect(() => {
    const node = grid.current;
    if (!node) return;
    const on_wheel = (event: WheelEvent) => {
      event.preventDefault();
      const stage = (event.target as HTMLElement).closest<HTMLElement>(".pane-stage");
      const slot = stage ? Number(stage.dataset.slot) : null;
      let offset = null;
      if (stage) {
        const box = stage.getBoundingClientRect();
        offset = { x: event.clientX - (box.left + box.width / 2), y: event.clientY - (box.top + box.height / 2) };
      }
      latest.current.zoom_by(event.deltaY < 0 ? WHEEL_STEP : 1 / WHEEL_STEP, slot, offset);
    };
    node.addEventListener("wheel", on_wheel, { passive: false });
    return () => node.removeEventListener("wheel", on_wheel);
  }, []);

  // Dragging moves every pane at once: they share the centre.
  const drag = useRef<{ x: number; y: number; u: number; v: number; slot: number } | null>(null);
  const on_down = (event: ReactPointerEvent<HTMLDivElement>) => {
    if (zoom.long === null || event.button !== 0) return;
    const stage = (event.target as HTMLElement).closest<HTMLElement>(".pane-stage");
    drag.current = { x: event.clientX, y: event.clientY, u: zoom.u, v: zoom.v, slot: stage ? Number(stage.dataset.slot) : focus };
    event.currentTarget.setPointerCapture(event.pointerId);
  };
  const on_move = (event: ReactPointerEvent) => {
    const start = drag.current;
    const g = start ? geometry[start.slot] : null;
    if (!start || !g) return;
    const centre = drag_centre(g, zoom, start, event.clientX - start.x, event.clientY - start.y);
    set_zoom((old) => ({ ...old, ...centre }));
  };
  const on_up = () => {
    drag.current = null;
  };

  const go_page = (next: number) => {
    set_page(next);
    set_focus(0);
  };
  const choose_panes = (next: 2 | 4) => {
    set_panes(next);
    go_page(0);
  };

  return (
    <div className="lightbox compare" role="dialog" aria-modal="true" aria-label={translate("compare.open")}>
      <header className="viewer-bar compare-bar">
        <span className="compare-count">
          <span className="mono">{indices.length}</span> {translate("compare.photos")}
        </span>
        <span className="viewer-group" role="group" aria-label={translate("compare.layout")}>
          {([2, 4] as const).map((count) => (
            <button
              key={count}
              type="button"
              className={panes === count ? "btn small lb-btn on" : "btn small lb-btn"}
              aria-pressed={panes === count}
              disabled={indices.length < count}
              onClick={() => choose_panes(count)}
            >
              {count}
            </button>
          ))}
        </span>
        <span className="spacer" />
        <span className="viewer-group">
          <button type="button" className="btn small lb-btn zoom-button" aria-label={translate("compare.out")} title={translate("compare.out")} onClick={() => zoom_by(1 / COMPARE_STEP, null, null)}>
            −
          </button>
          <button
            type="button"
            className="btn small lb-btn mono zoom-label"
            title={translate(zoom.long === null ? "viewer.actual" : "compare.fit")}
            onClick={() => (zoom.long === null ? actual() : set_zoom(FITTED_SHARED))}
          >
            {shared_label(focused, zoom, ui_zoom)}
          </button>
          <button type="button" className="btn small lb-btn zoom-button" aria-label={translate("compare.in")} title={translate("compare.in")} onClick={() => zoom_by(COMPARE_STEP, null, null)}>
            +
          </button>
        </span>
        <button type="button" className="btn small lb-btn" onClick={() => set_zoom(FITTED_SHARED)}>
          {translate("compare.fit")}
        </button>
        <button type="button" className="btn small lb-btn compare-close" onClick={onClose}>
          {translate("actions.close")}
        </button>
      </header>

      <div
        ref={grid}
        className={panes === 4 ? "panes four" : "panes two"}
        onPointerDown={on_down}
        onPointerMove={on_move}
        onPointerUp={on_up}
        onPointerCancel={on_up}
      >
        {shown.map((index, slot) => {
          const photo = photos[index];
          if (!photo) return null;
          const g = geometry[slot];
          const s = pane_scale(g, zoom.long);
          const pan = pane_pan(g, s, zoom);
          const classes = ["pane"];
          if (slot === focus) classes.push("focused");
          if (kept === index) classes.push("kept");
          return (
            <figure
              key={photo.path}
              className={classes.join(" ")}
              onClick={() => set_focus(slot)}
              onDoubleClick={() => keep(index)}
            >
              <div className="pane-stage" data-slot={slot}>
                <img
                  src={file_src(details[photo.path] ?? photo.preview)}
                  alt={photo.name}
                  draggable={false}
                  style={{ transform: `translate(${pan.x}px, ${pan.y}px) scale(${s})` }}
                  onLoad={() => measure_ref.current()}
                  onError={() => set_failed((old) => ({ ...old, [photo.path]: true }))}
                />
                {kept === index && <span className="badge kept-badge">{translate("group.kept")}</span>}
                {failed[photo.path] && <p className="pane-failed">{translate("compare.unavailable")}</p>}
              </div>
              <figcaption className="pane-foot">
                <span className="mono name">{photo.name}</span>
                <span className="mono">{format_bytes(photo.size, lang)}</span>
              </figcaption>
            </figure>
          );
        })}
      </div>

      <footer className="compare-foot">
        {pages > 1 && (
          <span className="viewer-group">
            <button type="button" className="btn small lb-btn" disabled={page === 0} onClick={() => go_page(page - 1)}>
              ‹
            </button>
            <span className="mono">{`${page + 1} / ${pages}`}</span>
            <button type="button" className="btn small lb-btn" disabled={page >= pages - 1} onClick={() => go_page(page + 1)}>
              ›
            </button>
          </span>
        )}
        <span className="keyboard-hint">{translate(onKeep ? "compare.hint" : "compare.hintPlain")}</span>
        <span className="spacer" />
        {onKeep && (
          <button
            type="button"
            className="btn small keep-button compare-keep"
            onClick={() => {
              const index = shown[focus];
              if (index !== undefined) keep(index);
            }}
          >
            {translate("compare.keep")}
          </button>
        )}
      </footer>
    </div>
  );
}

// The compare view's shared zoom and pan. Every pane shows its own picture,
// fitted into its own stage, so one zoom factor would enlarge pictures of
// different sizes differently. Instead the panes share a target length L for
// each picture's longer side on screen, and the picture point (u, v), as
// fractions of width and height, that sits at the centre of every pane: the
// same detail stays under the same place in every pane.

export interface PaneGeometry {
  /** Fitted picture size in CSS pixels. */
  w: number;
  h: number;
  /** Stage size of the pane. */
  fw: number;
  fh: number;
  /** Natural size of the picture. */
  nw: number;
  nh: number;
}

export interface SharedZoom {
  /** The shared long side, or null when fitted. */
  long: number | null;
  u: number;
  v: number;
}

export const FITTED_SHARED: SharedZoom = { long: null, u: 0.5, v: 0.5 };
export const COMPARE_STEP = 1.4;
export const WHEEL_STEP = 1.12;

export function longest(g: PaneGeometry): number {
  return Math.max(g.w, g.h);
}

export function pane_scale(g: PaneGeometry | null | undefined, long: number | null): number {
  if (long === null || !g) return 1;
  return Math.max(1, long / longest(g));
}

export function pane_limits(g: PaneGeometry, s: number): { x: number; y: number } {
  return { x: Math.max(0, (g.w * s - g.fw) / 2), y: Math.max(0, (g.h * s - g.fh) / 2) };
}

export function pane_pan(g: PaneGeometry | null | undefined, s: number, zoom: SharedZoom): { x: number; y: number } {
  if (zoom.long === null || !g) return { x: 0, y: 0 };
  const limit = pane_limits(g, s);
  const clamp = (value: number, max: number) => Math.min(max, Math.max(-max, value));
  return { x: clamp((0.5 - zoom.u) * g.w * s, limit.x), y: clamp((0.5 - zoom.v) * g.h * s, limit.y) };
}

/** u and v kept where the pane's picture still covers its centre. */
export function centre_clamp(g: PaneGeometry | null | undefined, s: number, u: number, v: number): { u: number; v: number } {
  if (!g) return { u, v };
  const limit = pane_limits(g, s);
  const hx = limit.x / (g.w * s);
  const hy = limit.y / (g.h * s);
  return { u: Math.min(0.5 + hx, Math.max(0.5 - hx, u)), v: Math.min(0.5 + hy, Math.max(0.5 - hy, v)) };
}

/**
 * Zoom by a factor, optionally about a point given relative to the centre
 * of the pane under it (`pane` is that pane's geometry, else the focused one).
 */
export function shared_zoom_by(
  zoom: SharedZoom,
  factor: number,
  measured: readonly PaneGeometry[],
  pane: PaneGeometry | null,
  offset: { x: number; y: number } | null,
  ui_zoom: number,
): SharedZoom {
  if (measured.length === 0) return zoom;
  const m = Math.min(...measured.map(longest));
  const ceiling = Math.max(8 * Math.max(...measured.map(longest)), Math.max(...measured.map((g) => Math.max(g.nw, g.nh))) / (ui_zoom || 1));
  const next = Math.min(ceiling, (zoom.long ?? m) * factor);
  if (next <= m * 1.001) return FITTED_SHARED;
  let { u, v } = zoom;
  if (offset && pane) {
    const s0 = pane_scale(pane, zoom.long);
    const s1 = pane_scale(pane, next);
    const p0 = pane_pan(pane, s0, zoom);
    u = 0.5 + (offset.x - p0.x) / (pane.w * s0) - offset.x / (pane.w * s1);
    v = 0.5 + (offset.y - p0.y) / (pane.h * s0) - offset.y / (pane.h * s1);
  }
  const clamped = centre_clamp(pane, pane_scale(pane, next), u, v);
  return { long: next, ...clamped };
}

/** Actual pixels of the focused pane, or fitted when that is no larger than the smallest fitted side. */
export function shared_actual(pane: PaneGeometry | null, measured: readonly PaneGeometry[], ui_zoom: number): SharedZoom | null {
  if (!pane) return null;
  const m = Math.min(...measured.map(longest));
  const t = Math.max(pane.nw, pane.nh) / (ui_zoom || 1);
  return t > m * 1.001 ? { long: t, u: 0.5, v: 0.5 } : FITTED_SHARED;
}

export function shared_label(pane: PaneGeometry | null, zoom: SharedZoom, ui_zoom: number): string {
  const s = pane_scale(pane, zoom.long);
  if (pane && zoom.long !== null && Math.abs((longest(pane) * s * (ui_zoom || 1)) / Math.max(pane.nw, pane.nh) - 1) < 0.01) return "1:1";
  return `${Math.round(s * 100)} %`;
}

/** A drag: the shared centre moves against the pointer, in the dragged pane's picture units. */
export function drag_centre(g: PaneGeometry, zoom: SharedZoom, start: { u: number; v: number }, dx: number, dy: number): { u: number; v: number } {
  const s = pane_scale(g, zoom.long);
  return centre_clamp(g, s, start.u - dx / (g.w * s), start.v - dy / (g.h * s));
}

/** Panes per page and the pages of a comparison. */
export function initial_panes(count: number): 2 | 4 {
  return count >= 4 ? 4 : 2;
}

export function page_count(count: number, panes: number): number {
  return Math.max(1, Math.ceil(count / panes));
}

// The photo viewer's zoom and pan. At zoom 1 the picture is fitted into the
// stage (its natural size, reduced but never enlarged); zoom and pan are one
// transform on top: a translation by the pan, then a scale by the zoom about
// the picture's centre. Zooming about a point keeps the picture point under
// it where it was; the pan is clamped so that the picture never leaves an
// empty band where it could fill the stage.

export interface Point {
  x: number;
  y: number;
}

export interface Size {
  width: number;
  height: number;
}

export interface ZoomState {
  zoom: number;
  pan: Point;
}

export const FITTED: ZoomState = { zoom: 1, pan: { x: 0, y: 0 } };
export const ZOOM_STEP = 1.4;

/**
 * The zoom at which one picture pixel is one screen pixel: natural width /
 * (fitted width on screen x the interface zoom). 1 while either is unknown.
 */
export function actual_zoom(natural_width: number | null, layout_width: number | null, ui_zoom: number): number {
  if (!natural_width || !layout_width) return 1;
  return natural_width / (layout_width * (ui_zoom || 1));
}

/** The largest zoom: 8, or the actual-pixel zoom when that is larger. */
export function max_zoom(actual: number): number {
  return Math.max(8, actual);
}

/** The pan kept within the limits at which the picture's edges meet the stage's. */
export function clamp_pan(pan: Point, zoom: number, fitted: Size, stage: Size): Point {
  const limit_x = Math.max(0, (fitted.width * zoom - stage.width) / 2);
  const limit_y = Math.max(0, (fitted.height * zoom - stage.height) / 2);
  return {
    x: Math.min(limit_x, Math.max(-limit_x, pan.x)),
    y: Math.min(limit_y, Math.max(-limit_y, pan.y)),
  };
}

export interface StageGeometry {
  /** Size of the fitted picture in CSS pixels. */
  fitted: Size;
  /** Client size of the stage. */
  stage: Size;
  /** Centre of the stage's bounding box in page coordinates. */
  centre: Point;
}

/**
 * Zoom by a factor, about a point (page coordinates) or about the centre;
 * at most `largest`, at least 1, where the pan returns to 0.
 */
export function zoom_about(state: ZoomState, factor: number, point: Point | null, geometry: StageGeometry, largest: number): ZoomState {
  const zoom = Math.min(largest, Math.max(1, state.zoom * factor));
  if (zoom === 1) return FITTED;
  let pan = state.pan;
  if (point) {
    const ratio = zoom / state.zoom;
    const dx = point.x - geometry.centre.x;
    const dy = point.y - geometry.centre.y;
    pan = { x: dx - (dx - pan.x) * ratio, y: dy - (dy - pan.y) * ratio };
  }
  return { zoom, pan: clamp_pan(pan, zoom, geometry.fitted, geometry.stage) };
}

/** The zoom label: "1:1" at actual pixels, else the zoom as a whole percentage. */
export function zoom_label(zoom: number, actual: number, actual_known: boolean): string {
  if (zoom > 1 && actual_known && Math.abs(zoom / actual - 1) < 0.01) return "1:1";
  return `${Math.round(zoom * 100)} %`;
}

/** The wheel's factor: 100 pixels of downward wheel give x0.8187. */
export function wheel_factor(delta_y: number): number {
  return Math.exp(-delta_y / 500);
}

/** The next position in a list of n, wrapping at both ends. */
export function step_index(index: number, step: number, n: number): number {
  return n > 0 ? (index + step + n) % n : 0;
}

// Crop presets and the frame they put on a photo. The frame always spans
// the photo fully along one axis and moves along the other; it starts
// centred on the subject (faces, else the sharpest region, else the middle)
// and can be dragged along its free axis.

export interface CropPreset {
  id: string;
  w: number;
  h: number;
  /** The smallest short side, in pixels, that the format's use needs. */
  min_short: number;
  /** The long side follows the photo's orientation (3:2 on a portrait photo is 2:3). */
  follows: boolean;
}

export const crop_presets: readonly CropPreset[] = [
  { id: "1:1", w: 1, h: 1, min_short: 1080, follows: false },
  { id: "4:5", w: 4, h: 5, min_short: 1080, follows: false },
  { id: "9:16", w: 9, h: 16, min_short: 1080, follows: false },
  { id: "16:9", w: 16, h: 9, min_short: 1080, follows: false },
  { id: "3:2", w: 3, h: 2, min_short: 1200, follows: true },
  { id: "A4", w: 210, h: 297, min_short: 1240, follows: true },
];

export interface SubjectBox {
  x: number;
  y: number;
  w: number;
  h: number;
  source: "faces" | "sharpness" | "centre" | string;
}

export const CENTRE_SUBJECT: SubjectBox = { x: 0.25, y: 0.25, w: 0.5, h: 0.5, source: "centre" };

export interface CropGeometry {
  axis: "x" | "y";
  /** The frame's extent on the moving axis, as a fraction of the photo. */
  extent: number;
  /** Where it starts on that axis, 0 .. 1 - extent. */
  start: number;
}

/** The preset's proportions on a photo of aspect ratio a (width / height). */
export function preset_proportions(preset: CropPreset, a: number): [number, number] {
  if (!preset.follows) return [preset.w, preset.h];
  const long = Math.max(preset.w, preset.h);
  const short = Math.min(preset.w, preset.h);
  return a >= 1 ? [long, short] : [short, long];
}

const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));

/** The frame of a preset on a photo, centred on the subject (or the middle), unless a drag placed it. */
export function crop_geometry(preset: CropPreset, a: number, subject: SubjectBox | null, dragged: number | null = null): CropGeometry {
  const [pw, ph] = preset_proportions(preset, a);
  const r = pw / ph;
  const axis = r <= a ? "x" : "y";
  const extent = axis === "x" ? r / a : a / r;
  const centre = subject ? (axis === "x" ? subject.x + subject.w / 2 : subject.y + subject.h / 2) : 0.5;
  const start = dragged ?? centre - extent / 2;
  return { axis, extent, start: clamp(start, 0, Math.max(0, 1 - extent)) };
}

/** The frame as [x, y, w, h] fractions of the photo, as the save takes it. */
export function frame_box(geometry: CropGeometry): [number, number, number, number] {
  return geometry.axis === "x" ? [geometry.start, 0, geometry.extent, 1] : [0, geometry.start, 1, geometry.extent];
}

/** The frame's size in pixels, and whether it is too small for the preset's use. */
export function crop_pixels(geometry: CropGeometry, preset: CropPreset, natural: { width: number; height: number } | null) {
  const [, , fw, fh] = frame_box(geometry);
  const width = Math.round(fw * (natural?.width ?? 0));
  const height = Math.round(fh * (natural?.height ?? 0));
  return { width, height, small: !!natural?.width && Math.min(width, height) < preset.min_short };
}

/** The label of a cropped copy: "4×5", with the filter's name after a comma when one is on. */
export function crop_label(preset_id: string, filter_name: string | null): string {
  const label = preset_id.replace(":", "×");
  return filter_name ? `${label}, ${filter_name}` : label;
}

// The core's replies as the page reads them. Field names are the core's own
// (snake_case JSON keys); the page never renames them, so a record can be
// handed back to a command unchanged.

export interface BadShot {
  blur?: number;
  closed_eyes?: number;
  underexposed?: number;
  overexposed?: number;
  faces?: number;
  faces_closed?: number;
}

export interface Measurements {
  focus?: number;
  face_sharpness?: number;
  soft_share?: number;
  faces?: number;
  faces_closed?: number;
  closed_eyes?: number;
  underexposed?: number;
  overexposed?: number;
  graphic?: boolean;
}

export interface Colour {
  hue: number;
  coverage: number;
}

export interface Photo {
  path: string;
  name: string;
  size: number;
  width: number;
  height: number;
  taken: number;
  blur: number | null;
  preview: string;
  thumb?: string | null;
  measurements?: Measurements;
  bad_shot?: BadShot | null;
  library?: boolean;
  missing?: boolean;
  lat?: number | null;
  lon?: number | null;
  preview_dims?: unknown;
  format?: string;
  device?: string | null;
  colour?: Colour | null;
  kind?: string | null;
  video?: boolean;
}

export type GroupKind = "exact" | "similar" | "pair" | "content";

export interface PhotoGroup {
  /** Positions in the reply's photo list, in the core's member order. */
  indices: number[];
  /** A position within `indices`: the member the core suggests keeping. */
  suggested: number;
  kind: GroupKind | string;
  similarity: number;
  reason: string | null;
}

export interface RegroupResult {
  photos: Photo[];
  groups: PhotoGroup[];
  reclaimable_bytes: number;
  total_files: number;
}

export interface DayRecord {
  key: string;
  count: number;
  bytes: number;
  covers: string[];
}

export interface ScanProgress {
  done: number;
  total: number;
  phase: number;
}

export interface TrashPhoto {
  stored_path: string;
  preview: string;
  original: string;
  name: string;
  size: number;
}

export interface TrashBatch {
  batch_id: string;
  when: number;
  bytes: number;
  photos: TrashPhoto[];
}

export interface TrashReply {
  batch_id: string;
  count: number;
}

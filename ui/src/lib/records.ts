// The core's records as the page receives them (the JSON of the photo list,
// day summaries and regroup replies). Optional parts are null when absent.

export interface Colour {
  /** Hue of the dominant colour in degrees, 0 to below 360. */
  hue: number;
  /** How strongly that colour dominates, 0 to 1; only used to rank photos. */
  coverage: number;
}

export interface Photo {
  path: string;
  name: string;
  size: number;
  width: number;
  height: number;
  /** Seconds since the Unix epoch; 0 when unknown. */
  taken: number;
  blur: number | null;
  preview: string;
  thumb: string | null;
  measurements?: Record<string, unknown>;
  bad_shot?: Record<string, number>;
  library?: boolean;
  missing?: boolean;
  lat: number | null;
  lon: number | null;
  preview_dims?: [number, number] | null;
  format: string;
  device: string | null;
  colour: Colour | null;
  kind?: string | null;
  video?: boolean;
}

/** The photos of one local calendar day ("%Y-%m-%d"). */
export interface DayRecord {
  key: string;
  count: number;
  bytes: number;
  covers: string[];
}

export interface PhotoGroup {
  indices: number[];
  /** A position within `indices`. */
  suggested: number;
  kind: string;
  similarity: number;
  reason: string | null;
}

export interface RegroupResult {
  photos: Photo[];
  groups: PhotoGroup[];
  reclaimable_bytes: number;
  total_files: number;
}

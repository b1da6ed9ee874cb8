// What the viewer's parts hand each other: the viewer's inputs from the
// root, and the editing choices that outlast a single photo. They live here,
// below the three components, so that none of them imports another for a type.

import type { Lut } from "./presets";
import type { Photo } from "../lib/core_types";

export interface PhotoViewerProps {
  photos: Photo[];
  index: number;
  lang: string;
  onIndex: (index: number) => void;
  onClose: () => void;
  onKeep?: (index: number) => void;
  isKept?: boolean;
  onTrash?: (photo: Photo) => void;
  paused: boolean;
  onSaved: (photo: Photo, path: string) => void;
}

export interface EditingState {
  strip_open: boolean;
  /** The selected preset or LUT id; null is "Original". */
  filter: string | null;
  help_open: boolean;
  luts: Lut[];
  /** The active crop preset's id. */
  crop: string | null;
}

// The photo viewer: one photo of a list over the whole window, with zoom,
// pan and navigation, keep and trash, the copy without metadata, and the
// editing tools (filters, LUTs, crop). This outer part holds what lasts
// while the user moves from photo to photo (the chosen filter and crop
// preset, the filter strip, the LUT list); the photo itself, with everything
// that belongs to it, is drawn by ViewerPhoto, which starts afresh for every
// photo.

import { useCallback, useState } from "react";
import { FilterDefs } from "./FilterDefs";
import { ViewerPhoto } from "./ViewerPhoto";
import type { EditingState, PhotoViewerProps } from "./viewer_types";
import "./viewer.css";

export function PhotoViewer(props: PhotoViewerProps) {
  const photo = props.photos[props.index];
  const [editing, set_editing_state] = useState<EditingState>({
    strip_open: false,
    filter: null,
    help_open: false,
    luts: [],
    crop: null,
  });
  const set_editing = useCallback((patch: Partial<EditingState>) => set_editing_state((old) => ({ ...old, ...patch })), []);
  if (!photo) return null;
  return (
    <div className="lightbox viewer" role="dialog" aria-modal="true" aria-label={photo.name}>
      <FilterDefs />
      <ViewerPhoto key={photo.path + "\n" + photo.preview} {...props} photo={photo} editing={editing} setEditing={set_editing} />
    </div>
  );
}

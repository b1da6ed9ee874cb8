// Texts of a group member's meta line.

import type { Photo } from "../lib/core_types";

/** What stands opposite the file name: the RAW kind, else the pixel size, else nothing. */
export function size_text(photo: Pick<Photo, "kind" | "width" | "height">): string {
  if (photo.kind) return photo.kind;
  return photo.width > 0 ? `${photo.width} × ${photo.height}` : "";
}

// Which file a small picture of a photo shows.
import type { Photo } from "./core_types";

/** Its thumbnail, else its preview (not every photo has a thumbnail). */
export function thumb_or_preview(photo: Pick<Photo, "thumb" | "preview">): string {
  return photo.thumb || photo.preview;
}

// What a group's trash moves: every member but the kept one, in group order,
// leaving out members whose file is not on this computer (a move of those
// would fail the whole batch).

import type { Photo, PhotoGroup } from "../lib/core_types";
import { has_file } from "../lib/photo_file";

export function group_trash_photos(group: PhotoGroup | undefined, kept: number | undefined, photos: readonly Photo[]): Photo[] {
  if (!group) return [];
  const keep = kept ?? group.suggested;
  return group.indices
    .filter((_, pos) => pos !== keep)
    .map((index) => photos[index])
    .filter((photo) => photo !== undefined && has_file(photo));
}

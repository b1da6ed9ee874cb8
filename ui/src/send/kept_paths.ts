// The photos a result keeps: what "To an editor" hands over.
//
// Only the shown result decides it, never the user's own keep choices in the
// duplicate review: every photo that is not a non-suggested member of a
// group and is not blurrier than the collection's blur threshold. A photo of
// an imported project whose file is not on this computer is left out too:
// an editor could not open it.

/** What the list needs of a photo of the regroup reply. */
export interface KeptPhoto {
  path: string;
  blur: number | null;
  missing?: boolean;
}

/** What the list needs of a group of the regroup reply; `suggested` is a position within `indices`. */
export interface KeptGroup {
  indices: number[];
  suggested: number;
}

export interface KeptResult {
  photos: KeptPhoto[];
  groups: KeptGroup[];
}

/**
 * The photo indices the suggestion lets go: every member of a group but its
 * suggested one, whichever one the user keeps. The overview counts these as
 * the duplicates.
 */
export function given_up_indices(groups: readonly KeptGroup[]): Set<number> {
  const given_up = new Set<number>();
  for (const group of groups) {
    group.indices.forEach((index, position) => {
      if (position !== group.suggested) given_up.add(index);
    });
  }
  return given_up;
}

/** Blurrier than the threshold; a photo without a score never is. */
export function is_blurry(photo: { blur?: number | null }, blur_threshold: number): boolean {
  return photo.blur !== null && photo.blur !== undefined && photo.blur < blur_threshold;
}

/** The paths of the photos being kept, in the result's photo order. */
export function kept_paths(result: KeptResult | null, blur_threshold: number): string[] {
  if (!result) return [];
  const given_up = given_up_indices(result.groups);
  const paths: string[] = [];
  result.photos.forEach((photo, index) => {
    if (given_up.has(index) || photo.missing || is_blurry(photo, blur_threshold)) return;
    paths.push(photo.path);
  });
  return paths;
}

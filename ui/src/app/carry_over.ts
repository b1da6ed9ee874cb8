// Carrying the user's choices over to a new regroup reply, by path.
//
// Most regroups reset the choices (every group back to its suggestion, the
// bad-shot selection emptied, the viewer closed). The regroup after a copy
// saved from the viewer must not: the user is in the middle of a review, and
// one new file should not undo their choices. Indices change between
// replies, paths do not, so everything goes through paths.

import type { Photo, RegroupResult } from "../lib/core_types";
import type { GridViewer, ResultsViewer } from "./shell_state";

/** The same photo list and the same groups, member for member, with the same
 * suggestions: every choice made on `old` means the same on `next`. */
export function same_groups(old: RegroupResult, next: RegroupResult): boolean {
  if (old.photos !== next.photos || old.groups.length !== next.groups.length) return false;
  return old.groups.every((group, g) => {
    const other = next.groups[g];
    return (
      group.suggested === other.suggested &&
      group.kind === other.kind &&
      group.indices.length === other.indices.length &&
      group.indices.every((index, k) => index === other.indices[k])
    );
  });
}

/**
 * `next` says everything `old` says: the same photo list and groups, with the
 * same similarity, reason and totals. The page then has nothing to draw anew.
 */
export function same_result(old: RegroupResult, next: RegroupResult): boolean {
  return (
    old.reclaimable_bytes === next.reclaimable_bytes &&
    old.total_files === next.total_files &&
    same_groups(old, next) &&
    old.groups.every((group, g) => group.similarity === next.groups[g].similarity && group.reason === next.groups[g].reason)
  );
}

/** Each new group keeps its first member that was a kept member before, else its suggestion. */
export function carry_over_kept(old: RegroupResult, old_kept: readonly number[], next: RegroupResult): number[] {
  const kept_paths = new Set<string>();
  old.groups.forEach((group, g) => {
    const index = group.indices[old_kept[g] ?? group.suggested];
    const photo = index === undefined ? undefined : old.photos[index];
    if (photo) kept_paths.add(photo.path);
  });
  return next.groups.map((group) => {
    const pos = group.indices.findIndex((index) => kept_paths.has(next.photos[index]?.path));
    return pos >= 0 ? pos : group.suggested;
  });
}

function index_by_path(photos: readonly Photo[]): Map<string, number> {
  const map = new Map<string, number>();
  photos.forEach((photo, index) => map.set(photo.path, index));
  return map;
}

/** Old indices become paths, then new indices; photos that are gone are dropped. */
function carry_indices(old_photos: readonly Photo[], indices: readonly number[], next: ReadonlyMap<string, number>): number[] {
  const carried: number[] = [];
  for (const index of indices) {
    const path = old_photos[index]?.path;
    const at = path === undefined ? undefined : next.get(path);
    if (at !== undefined) carried.push(at);
  }
  return carried;
}

/** The bad-shot selection over a new reply, in its order. */
export function carry_over_selection(old_photos: readonly Photo[], selection: readonly number[], next_photos: readonly Photo[]): number[] {
  return carry_indices(old_photos, selection, index_by_path(next_photos));
}

/**
 * The results viewer over a new reply: closed when its photo is gone; moved
 * to the group that now holds the photo when it was opened from a group;
 * else its photos that still exist, in their order, without a group.
 */
export function carry_over_viewer(old_photos: readonly Photo[], viewer: ResultsViewer, next: RegroupResult): ResultsViewer | null {
  const current = old_photos[viewer.indices[viewer.at]];
  if (!current) return null;
  const paths = index_by_path(next.photos);
  const now = paths.get(current.path);
  if (now === undefined) return null;
  if (viewer.group !== undefined) {
    const g = next.groups.findIndex((group) => group.indices.includes(now));
    if (g >= 0) return { indices: next.groups[g].indices, at: next.groups[g].indices.indexOf(now), group: g };
  }
  const indices = carry_indices(old_photos, viewer.indices, paths);
  return { indices, at: Math.max(0, indices.indexOf(now)) };
}

/** The list with the new photo right after its source; unchanged when the source is absent or the photo present. */
export function insert_after_source(photos: readonly Photo[], source_path: string, added: Photo): Photo[] | null {
  const at = photos.findIndex((photo) => photo.path === source_path);
  if (at < 0 || photos.some((photo) => photo.path === added.path)) return null;
  return [...photos.slice(0, at + 1), added, ...photos.slice(at + 1)];
}

/**
 * A grid viewer after photos left the list: closed when none is left; else
 * its position moves back by the removed photos that stood before it and is
 * capped at the last photo.
 */
export function grid_viewer_without(viewer: GridViewer, removed: ReadonlySet<string>): GridViewer | null {
  const photos = viewer.photos.filter((photo) => !removed.has(photo.path));
  if (photos.length === 0) return null;
  let before = 0;
  for (let i = 0; i < viewer.at && i < viewer.photos.length; ++i) if (removed.has(viewer.photos[i].path)) before += 1;
  return { ...viewer, photos, at: Math.min(viewer.at - before, photos.length - 1) };
}

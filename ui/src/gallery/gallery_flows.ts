// The gallery's flows that call the core, carried out by the results frame:
// counting in the pictures folder's photos for the scan's days, and
// collecting the photos of a day for its grid.

import { translate } from "../i18n";
import type { DayRecord, Photo, RegroupResult } from "../lib/core_types";
import { invoke } from "../transport";
import { day_grid_photos, day_title } from "./day_lists";

/** A day's or a colour bucket's photos, as the grid dialog shows them. */
export interface DayGrid {
  title: string;
  photos: Photo[];
  colourSorted?: boolean;
}

export type LibraryPhase = "reading" | "merging" | null;

/** The state of including the pictures folder's days, as the results frame keeps it for the page's life. */
export interface LibraryState {
  library_days: DayRecord[];
  library_loading: boolean;
  library_phase: LibraryPhase;
  library_included: boolean;
  library_error: boolean;
}

/**
 * Reads the pictures folder's days for the scan's dates. On success the
 * include call and a regroup follow (their failures are ignored) and the
 * include button goes away; when the folder cannot be read the error line
 * shows and the button stays for another try.
 */
export async function include_library_days(
  library_path: string | null,
  day_list: readonly DayRecord[],
  update: (patch: Partial<LibraryState>) => void,
  regroup: () => Promise<unknown>,
): Promise<void> {
  if (!library_path || day_list.length === 0) return;
  const args = { libraryPath: library_path, onlyDates: day_list.map((day) => day.key) };
  update({ library_loading: true, library_phase: "reading", library_error: false });
  try {
    let days: DayRecord[];
    try {
      days = await invoke<DayRecord[]>("photos_days", args);
    } catch {
      update({ library_days: [], library_error: true });
      return;
    }
    update({ library_days: days, library_phase: "merging" });
    try {
      await invoke("include_photos_in_scan", args);
      await regroup();
    } catch {
      // The counts on the cards stand without it.
    }
    update({ library_included: true });
  } finally {
    update({ library_loading: false, library_phase: null });
  }
}

/**
 * The grid of a day: the reply's photos of that day and, when the pictures
 * folder has photos that day, those too. Null (nothing opens) without a reply
 * or when the day has no photo.
 */
export async function load_day_grid(
  result: RegroupResult | null,
  key: string,
  library_path: string | null,
  library_days: readonly DayRecord[],
  locale: string,
): Promise<DayGrid | null> {
  if (!result) return null;
  let library: Photo[] = [];
  if (library_path && library_days.some((day) => day.key === key)) {
    library = await invoke<Photo[]>("photos_day_detail", { libraryPath: library_path, date: key }).catch(() => []);
  }
  const photos = day_grid_photos(result.photos, key, library);
  if (photos.length === 0) return null;
  return { title: day_title(key, locale), photos };
}

/** The grid of a colour bucket: its name as title, its photos in bucket order. */
export function colour_grid(bucket: string, photos: Photo[]): DayGrid {
  return { title: translate("colours." + bucket), photos, colourSorted: true };
}

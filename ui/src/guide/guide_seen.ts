// Whether the guide still opens by itself: until the user has closed it once.

import { PREF_GUIDE_SEEN, type PreferenceStore, page_storage, read_guide_seen, write_pref } from "../lib/preferences";

/** The guide opens at start unless it was closed before. */
export function guide_opens_at_start(store: PreferenceStore | null = page_storage()): boolean {
  return !read_guide_seen(store);
}

/** Remembers that the guide was closed, whichever way and wherever it was opened from. */
export function mark_guide_seen(store: PreferenceStore | null = page_storage()): void {
  write_pref(PREF_GUIDE_SEEN, "1", store);
}

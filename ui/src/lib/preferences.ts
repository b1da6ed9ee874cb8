// The page's preferences in the web view's local storage. The core keeps no
// interface setting of its own, so these seven keys are the whole of what the
// interface remembers between runs. Each key is written when its value
// changes, never at exit.
//
// Storage can throw (a full or disabled store); the readers here treat that as
// "absent" and the writers swallow it, so a preference can never stop the page.

export const PREF_THEME = "vallix-theme";
export const PREF_LANG = "vallix-lang";
export const PREF_GUIDE_SEEN = "vallix-guide-seen";
export const PREF_LAST_FOLDERS = "vallix-last-folders";
export const PREF_SHARE_APP = "vallix-share-app";
export const PREF_UI_SCALE = "vallix-ui-scale";
export const PREF_REVIEW = "vallix-review";

/** The part of the Storage interface the page uses; tests pass a Map-backed one. */
export interface PreferenceStore {
  getItem(key: string): string | null;
  setItem(key: string, value: string): void;
  removeItem(key: string): void;
}

/** The page's local storage, or null where there is none (unit tests under node). */
export function page_storage(): PreferenceStore | null {
  try {
    return typeof localStorage === "undefined" ? null : localStorage;
  } catch {
    return null;
  }
}

export function read_pref(key: string, store: PreferenceStore | null = page_storage()): string | null {
  try {
    return store ? store.getItem(key) : null;
  } catch {
    return null;
  }
}

export function write_pref(key: string, value: string, store: PreferenceStore | null = page_storage()): void {
  try {
    store?.setItem(key, value);
  } catch {
    // A preference that cannot be stored is simply not remembered.
  }
}

export function remove_pref(key: string, store: PreferenceStore | null = page_storage()): void {
  try {
    store?.removeItem(key);
  } catch {
    // Nothing to do: the value stays as it was.
  }
}

export type ThemeChoice = "auto" | "light" | "dark";

/** "vallix-theme": absent (or not one of the three) gives "auto". */
export function read_theme_choice(store: PreferenceStore | null = page_storage()): ThemeChoice {
  const value = read_pref(PREF_THEME, store);
  return value === "light" || value === "dark" ? value : "auto";
}

/** "vallix-guide-seen": any value but "1" shows the guide. */
export function read_guide_seen(store: PreferenceStore | null = page_storage()): boolean {
  return read_pref(PREF_GUIDE_SEEN, store) === "1";
}

/** "vallix-last-folders": a JSON array of folder paths; absent or unparsable gives null. */
export function read_last_folders(store: PreferenceStore | null = page_storage()): string[] | null {
  const value = read_pref(PREF_LAST_FOLDERS, store);
  if (value === null) return null;
  try {
    const parsed: unknown = JSON.parse(value);
    return Array.isArray(parsed) && parsed.every((item) => typeof item === "string") ? parsed : null;
  } catch {
    return null;
  }
}

export function write_last_folders(folders: string[], store: PreferenceStore | null = page_storage()): void {
  write_pref(PREF_LAST_FOLDERS, JSON.stringify(folders), store);
}

export interface ReviewState {
  status: "pending" | "done" | "never";
  cleanups: number;
  asks: number;
  lastAsked: number;
}

export const INITIAL_REVIEW_STATE: Readonly<ReviewState> = { status: "pending", cleanups: 0, asks: 0, lastAsked: 0 };

/** "vallix-review": absent, unparsable or malformed gives the initial state. */
export function read_review_state(store: PreferenceStore | null = page_storage()): ReviewState {
  const value = read_pref(PREF_REVIEW, store);
  if (value !== null) {
    try {
      const parsed = JSON.parse(value) as Partial<ReviewState> | null;
      if (
        parsed &&
        (parsed.status === "pending" || parsed.status === "done" || parsed.status === "never") &&
        Number.isFinite(parsed.cleanups) &&
        Number.isFinite(parsed.asks) &&
        Number.isFinite(parsed.lastAsked)
      ) {
        return { status: parsed.status, cleanups: parsed.cleanups!, asks: parsed.asks!, lastAsked: parsed.lastAsked! };
      }
    } catch {
      // Falls through to the initial state.
    }
  }
  return { ...INITIAL_REVIEW_STATE };
}

export function write_review_state(state: ReviewState, store: PreferenceStore | null = page_storage()): void {
  write_pref(PREF_REVIEW, JSON.stringify(state), store);
}

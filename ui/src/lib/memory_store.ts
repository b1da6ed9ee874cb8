// A preference store held in a Map, for tests of the modules that read and
// write local storage.

import type { PreferenceStore } from "./preferences";

export function memory_store(initial: Record<string, string | null> = {}): PreferenceStore & { data: Map<string, string> } {
  const data = new Map<string, string>();
  for (const [key, value] of Object.entries(initial)) if (value !== null) data.set(key, value);
  return {
    data,
    getItem: (key) => data.get(key) ?? null,
    setItem: (key, value) => void data.set(key, value),
    removeItem: (key) => void data.delete(key),
  };
}

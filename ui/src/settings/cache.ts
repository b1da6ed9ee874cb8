// The cache as the settings show it: what cache_usage measures, and clearing
// it, which the core answers with what it measured just before removing.

import { invoke } from "../transport";

/** cache_usage's reply (clear_cache replies the same, measured before removing). */
export interface CacheUsage {
  previews_bytes: number;
  previews_files: number;
  scans_bytes: number;
  scans_files: number;
}

export interface CacheTotals {
  bytes: number;
  files: number;
}

/** Previews and scans together; before the usage arrives (or when it failed) both are 0. */
export function cache_totals(usage: CacheUsage | null): CacheTotals {
  if (!usage) return { bytes: 0, files: 0 };
  return { bytes: usage.previews_bytes + usage.scans_bytes, files: usage.previews_files + usage.scans_files };
}

/**
 * Clears the cache and measures it again: the bytes freed and the new
 * usage. Rejects when either call fails, for example at the first file the
 * core could not remove.
 */
export async function clear_and_measure(): Promise<{ freed: number; usage: CacheUsage }> {
  const before = await invoke<CacheUsage>("clear_cache");
  const usage = await invoke<CacheUsage>("cache_usage");
  return { freed: cache_totals(before).bytes, usage };
}

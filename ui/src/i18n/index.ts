// The page's string tables: English in the main script, the six other
// languages as modules of their own, fetched on first use.

import en from "./locales/en";
import { is_language_code } from "./languages";
import { Strings, type Table, type Values } from "./strings";

export { LANGUAGES, type LanguageCode, choose_language } from "./languages";
export type { Table, Values } from "./strings";

/** The name of the window event that reports a failed on-demand module load. */
export const LAZY_IMPORT_ERROR_EVENT = "vallix:lazy-import-error";

/**
 * Loads a module on demand. On failure it raises a cancelable error event on
 * the window first; unless a listener cancels it, the failure goes on to the
 * caller (a cancelled failure resolves with undefined).
 */
export async function lazy_import<M>(load: () => Promise<M>): Promise<M | undefined> {
  try {
    return await load();
  } catch (error) {
    if (typeof window !== "undefined") {
      const event = new CustomEvent(LAZY_IMPORT_ERROR_EVENT, { cancelable: true, detail: error });
      if (!window.dispatchEvent(event)) return undefined;
    }
    throw error;
  }
}

type TableModule = { default: Table };

const modules: Record<string, () => Promise<TableModule>> = {
  fr: () => import("./locales/fr"),
  es: () => import("./locales/es"),
  de: () => import("./locales/de"),
  ja: () => import("./locales/ja"),
  zh: () => import("./locales/zh"),
  pt: () => import("./locales/pt"),
};

const module_requests: Record<string, number> = {};

/** How often each language module has been asked for (a page loads each at most once). */
export function language_module_requests(): Record<string, number> {
  return { ...module_requests };
}

/** The table of a language: its module's default export, or an empty table for any other code. */
export async function LocaleLoader(code: string): Promise<Table> {
  if (!is_language_code(code) || code === "en") return {};
  module_requests[code] = (module_requests[code] ?? 0) + 1;
  const module = await lazy_import(modules[code]);
  return module?.default ?? {};
}

const strings = new Strings(en, LocaleLoader);

/** The text of a key in the active language (see Strings.translate). */
export function translate(key: string, values?: Values): string {
  return strings.translate(key, values);
}

/** Switches the interface language once its table is loaded. */
export function change_language(code: string): Promise<void> {
  return strings.change_language(code);
}

/** The active language code, the locale of every formatter. */
export function active_language(): string {
  return strings.language();
}

export function on_language_changed(listener: (code: string) => void): () => void {
  return strings.on_language_changed(listener);
}

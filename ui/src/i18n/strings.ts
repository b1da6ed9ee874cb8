// String lookup for every text the interface shows.
//
// A table is a tree of groups whose leaves are texts; a key is the path
// through it joined by ".". A text that depends on a number has one key per
// plural category ("toast.moved_one", "toast.moved_other"), and the "other"
// form may also be the bare key ("days.selected"). English lives in the main
// script so that the page can always speak; the other six tables are separate
// modules, loaded the first time their language is asked for and kept.
//
// Placeholders ("{{name}}") are replaced in one pass with the values as
// given: no HTML escaping (the views render texts as text, never as markup)
// and no number formatting (a count reads 12000; sizes and dates arrive
// formatted by the caller).

import { is_language_code } from "./languages";

export interface Table {
  [key: string]: string | Table;
}

export type Values = Record<string, string | number>;

/** The text at a key path, or undefined when the path does not end at a text. */
export function lookup(table: Table, key: string): string | undefined {
  let node: string | Table | undefined = table;
  for (const part of key.split(".")) {
    if (node === undefined || typeof node === "string" || !Object.hasOwn(node, part)) return undefined;
    node = node[part];
  }
  return typeof node === "string" ? node : undefined;
}

const PLACEHOLDER = /\{\{(\w+)\}\}/g;

/** Replaces each "{{name}}" whose value is given; a value is never scanned again. */
export function interpolate(text: string, values?: Values): string {
  if (!values) return text;
  return text.replace(PLACEHOLDER, (whole, name: string) =>
    Object.hasOwn(values, name) && values[name] !== undefined && values[name] !== null ? String(values[name]) : whole,
  );
}

const plural_rules = new Map<string, Intl.PluralRules>();

/** The CLDR plural category of a count in a language ("one", "other", ...). */
export function plural_category(code: string, count: number): string {
  let rules = plural_rules.get(code);
  if (!rules) {
    rules = new Intl.PluralRules(code);
    plural_rules.set(code, rules);
  }
  return rules.select(count);
}

export type TableLoader = (code: string) => Promise<Table>;

/**
 * The tables of one page: the active language, the loaded tables and the
 * notification that fires when the language changes. The page has one
 * instance (below); tests make their own with a fake loader.
 */
export class Strings {
  private active = "en";
  private readonly tables = new Map<string, Table>();
  private readonly loading = new Map<string, Promise<void>>();
  private readonly listeners = new Set<(code: string) => void>();
  private request = 0;

  constructor(
    english: Table,
    private readonly loader: TableLoader,
  ) {
    this.tables.set("en", english);
  }

  language(): string {
    return this.active;
  }

  /**
   * The text of a key: the active language, then English; in each, with a
   * `count`, first the key with the count's plural category, then the bare
   * key. A key found nowhere shows as its own path.
   */
  translate(key: string, values?: Values): string {
    const count = values?.count;
    const languages = this.active === "en" ? ["en"] : [this.active, "en"];
    for (const code of languages) {
      const table = this.tables.get(code);
      if (!table) continue;
      if (count !== undefined && count !== null) {
        const text = lookup(table, key + "_" + plural_category(code, Number(count)));
        if (text !== undefined) return interpolate(text, values);
      }
      const text = lookup(table, key);
      if (text !== undefined) return interpolate(text, values);
    }
    return key;
  }

  /**
   * Switches to a language once its table has loaded; until then the
   * previous language stays. An unsupported code switches to English. A
   * table that fails to load counts as empty, so that language shows English
   * texts while its code stays active. When switches overlap, the last one
   * asked for wins.
   */
  async change_language(code: string): Promise<void> {
    const target = is_language_code(code) ? code : "en";
    const request = ++this.request;
    await this.load(target);
    if (request !== this.request) return;
    this.active = target;
    for (const listener of [...this.listeners]) listener(target);
  }

  /** Calls the listener with the new code after every switch. */
  on_language_changed(listener: (code: string) => void): () => void {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  }

  private load(code: string): Promise<void> {
    if (this.tables.has(code)) return Promise.resolve();
    let pending = this.loading.get(code);
    if (!pending) {
      pending = this.loader(code).then(
        (table) => {
          this.tables.set(code, table);
        },
        () => {
          this.tables.set(code, {});
        },
      );
      this.loading.set(code, pending);
    }
    return pending;
  }
}

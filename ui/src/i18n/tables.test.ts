// Every language table against English: the same keys (Japanese and Chinese
// without the "_one" forms, since their only plural category is "other"),
// the same placeholders in each text, and no empty text.

import { describe, expect, it } from "vitest";
import type { Table } from "./strings";
import en from "./locales/en";
import fr from "./locales/fr";
import es from "./locales/es";
import de from "./locales/de";
import ja from "./locales/ja";
import zh from "./locales/zh";
import pt from "./locales/pt";

function flatten(table: Table, prefix = "", out = new Map<string, string>()): Map<string, string> {
  for (const [key, value] of Object.entries(table)) {
    const path = prefix ? prefix + "." + key : key;
    if (typeof value === "string") out.set(path, value);
    else flatten(value, path, out);
  }
  return out;
}

function placeholders(text: string): string[] {
  return [...new Set([...text.matchAll(/\{\{(\w+)\}\}/g)].map((match) => match[1]))].sort();
}

const english = flatten(en);

describe("string tables", () => {
  it("English holds 330 texts, 35 of them singular forms", () => {
    expect(english.size).toBe(330);
    expect([...english.keys()].filter((key) => key.endsWith("_one"))).toHaveLength(35);
  });

  it.each([
    ["fr", fr, false],
    ["es", es, false],
    ["de", de, false],
    ["pt", pt, false],
    ["ja", ja, true],
    ["zh", zh, true],
  ] as const)("%s has the English keys and placeholders", (_code, table, single_plural) => {
    const texts = flatten(table);
    const expected = [...english.keys()].filter((key) => !(single_plural && key.endsWith("_one")));
    expect([...texts.keys()].sort()).toEqual(expected.sort());
    for (const key of expected) {
      expect(placeholders(texts.get(key)!), key).toEqual(placeholders(english.get(key)!));
      expect(texts.get(key)!.trim(), key).not.toBe("");
    }
  });

  it("has no empty English text and no stray braces", () => {
    for (const [key, text] of english) {
      expect(text.trim(), key).not.toBe("");
      expect(text.replace(/\{\{\w+\}\}/g, ""), key).not.toMatch(/[{}]/);
    }
  });
});

import { describe, expect, it } from "vitest";
import en from "./locales/en";
import { choose_language } from "./languages";
import { Strings, type Table } from "./strings";

const tables: Record<string, Table> = {
  fr: { toast: { moved_one: "{{count}} photo déplacée", moved_other: "{{count}} photos déplacées" }, actions: { close: "Fermer" } },
  ja: { toast: { moved_other: "{{count}} 枚を移動しました" }, days: { selected: "{{count}} 日を選択中" } },
  de: { actions: { close: "Schließen" } },
};

function strings_with(available = tables) {
  const loads: string[] = [];
  const strings = new Strings(en, async (code) => {
    loads.push(code);
    if (!(code in available)) throw new Error("no module for " + code);
    return available[code];
  });
  return { strings, loads };
}

describe("translate", () => {
  it("chooses the plural form by the language's own rules", async () => {
    const { strings } = strings_with();
    expect([0, 1, 2].map((count) => strings.translate("toast.moved", { count }))).toEqual([
      "0 photos moved to trash",
      "1 photo moved to trash",
      "2 photos moved to trash",
    ]);
    await strings.change_language("fr");
    // French counts 0 as "one".
    expect(strings.translate("toast.moved", { count: 0 })).toBe("0 photo déplacée");
    expect(strings.translate("toast.moved", { count: 2 })).toBe("2 photos déplacées");
    await strings.change_language("ja");
    expect(strings.translate("toast.moved", { count: 1 })).toBe("1 枚を移動しました");
  });

  it("takes the bare key when the category has no key of its own", async () => {
    const { strings } = strings_with();
    expect(strings.translate("days.selected", { count: 3 })).toBe("3 days selected");
    expect(strings.translate("days.selected", { count: 1 })).toBe("1 day selected");
    await strings.change_language("ja");
    expect(strings.translate("days.selected", { count: 1 })).toBe("1 日を選択中");
  });

  it("falls back to English, then to the key path", async () => {
    const { strings } = strings_with();
    await strings.change_language("fr");
    expect(strings.translate("actions.close")).toBe("Fermer");
    expect(strings.translate("actions.back")).toBe("Back");
    // English plural rules pick the English form when French lacks the key.
    expect(strings.translate("days.narrowed", { count: 1 })).toBe("Narrowed to 1 day");
    expect(strings.translate("group.why.unknown")).toBe("group.why.unknown");
    // A group is not a text.
    expect(strings.translate("group.why")).toBe("group.why");
  });

  it("inserts values once, as given", () => {
    const { strings } = strings_with();
    expect(strings.translate("viewer.saved", { name: "{{count}} <b>photos</b>.jpg", count: 5 })).toBe(
      "Saved as {{count}} <b>photos</b>.jpg",
    );
    expect(strings.translate("toast.moved", { count: 12000 })).toBe("12000 photos moved to trash");
    expect(strings.translate("group.title", { n: 3 })).toBe("Group 3 of {{total}}");
  });
});

describe("change_language", () => {
  it("loads each language once per page", async () => {
    const { strings, loads } = strings_with();
    for (const code of ["de", "ja", "de", "ja", "en"]) await strings.change_language(code);
    expect(loads).toEqual(["de", "ja"]);
  });

  it("keeps the previous language until the new table is in, and the last choice wins", async () => {
    let release: (table: Table) => void = () => {};
    const strings = new Strings(en, (code) =>
      code === "de" ? new Promise<Table>((resolve) => (release = resolve)) : Promise.resolve(tables[code]),
    );
    const changes: string[] = [];
    strings.on_language_changed((code) => changes.push(code));
    await strings.change_language("fr");
    const slow = strings.change_language("de");
    expect(strings.language()).toBe("fr");
    await strings.change_language("ja");
    release(tables.de);
    await slow;
    expect(strings.language()).toBe("ja");
    expect(changes).toEqual(["fr", "ja"]);
  });

  it("makes English active for an unsupported code, and still switches when a table fails to load", async () => {
    const { strings } = strings_with({});
    const changes: string[] = [];
    strings.on_language_changed((code) => changes.push(code));
    await strings.change_language("it");
    expect(strings.language()).toBe("en");
    await strings.change_language("zh");
    expect(strings.language()).toBe("zh");
    expect(strings.translate("actions.close")).toBe("Close");
    expect(changes).toEqual(["en", "zh"]);
  });
});

describe("choose_language", () => {
  it.each([
    ["de", "fr-FR", "de"],
    ["it", "fr-FR", "it"],
    [null, "de-AT", "de"],
    [null, "it-IT", "en"],
    [null, "pt-PT", "pt"],
    [null, "zh-TW", "zh"],
    [null, "JA", "ja"],
    [null, undefined, "en"],
  ])("stored %s with browser %s chooses %s", (stored, browser, chosen) => {
    expect(choose_language(stored, browser)).toBe(chosen);
  });
});

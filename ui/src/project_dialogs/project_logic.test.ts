import { describe, expect, it } from "vitest";
import {
  can_export,
  estimate_text,
  import_failure_text,
  import_result_lines,
  passwords_differ,
  peek_description,
  peek_failure_lines,
  skipped_lines,
  suggested_project_name,
} from "./project_logic";

describe("suggested_project_name", () => {
  it.each([
    [null, "vallix-project"],
    [[], "vallix-project"],
    [["/home/u/Summer"], "Summer"],
    [["C:\\Photos\\Winter"], "Winter"],
    [["/home/u/Summer/"], "vallix-project"],
    [["/a", "/b"], "vallix-project"],
  ])("%j gives %s", (folders, name) => {
    expect(suggested_project_name(folders)).toBe(name);
  });
});

describe("export passwords", () => {
  // [protect, password, again, writing] => [mismatch line, Export… enabled]
  it.each([
    [false, "", "", false, false, true],
    [false, "", "", true, false, false],
    [true, "", "", false, false, false],
    [true, "secret", "", false, false, false],
    [true, "secret", "secreT", false, true, false],
    [true, "secret", "secret", false, false, true],
    [true, "secret", "secret", true, false, false],
  ])("protect %s, %j and %j, writing %s", (protect, password, again, writing, mismatch, enabled) => {
    const pair = { protect, password, again };
    expect(passwords_differ(pair)).toBe(mismatch);
    expect(can_export(pair, writing)).toBe(enabled);
  });
});

describe("export texts", () => {
  it("writes the estimate with the count's form and a formatted size", () => {
    const none = { library: 0, unsafe_name: 0, outside_roots: 0 };
    expect(estimate_text({ photos: 1, bytes: 340, skipped: none }, "en")).toBe("1 photo · about 340 byte");
    expect(estimate_text({ photos: 3, bytes: 1_250_000, skipped: none }, "en")).toBe("3 photos · about 1.3 MB");
  });

  it("names every reason a photo is left out, and only those that apply", () => {
    expect(skipped_lines({ library: 0, unsafe_name: 0, outside_roots: 0 })).toEqual([]);
    expect(skipped_lines({ library: 1, unsafe_name: 2, outside_roots: 3 })).toEqual([
      "1 photo inside a photo library is left out of the file.",
      "3 photos lie outside the scanned folders and are left out of the file.",
      "2 photos have names that other computers cannot use and are left out of the file.",
    ]);
  });
});

describe("open-project texts", () => {
  it.each([
    [{ has_originals: true, has_thumbnails: true }, "The photographs themselves are in this file."],
    [{ has_originals: false, has_thumbnails: true }, "Findings and small previews."],
    [{ has_originals: false, has_thumbnails: false }, "Findings only — the photographs are not in this file."],
  ])("describes %j", (flags, text) => {
    expect(peek_description({ encrypted: false, photos: 0, bytes: 0, ...flags })).toBe(text);
  });

  it.each([
    ["not a Vallix project file", ["This is not a Vallix project file."]],
    ["could not open the file: No such file or directory (os error 2)", ["This is not a Vallix project file."]],
    [
      "this project was made by a newer Vallix (format 2, this build reads up to 1)",
      [
        "This project was made by a newer version of Vallix. Update Vallix to open it.",
        "this project was made by a newer Vallix (format 2, this build reads up to 1)",
      ],
    ],
  ])("a peek failing with %j reads %j", (error, lines) => {
    expect(peek_failure_lines(error)).toEqual(lines);
  });

  it.each([
    ["wrong password, or the file has been altered", "Wrong password, or the file has been altered. There is no way to tell which."],
    ["the file is damaged and cannot be trusted", "This project could not be opened."],
    ["could not create /x: Permission denied (os error 13)", "This project could not be opened."],
  ])("an import failing with %j reads %j", (error, text) => {
    expect(import_failure_text(error)).toBe(text);
  });

  const result = { name: "Summer", photos: 5, resolved: 5, relocated: 0, missing: 0, restored: 0, kept_existing: 0, encrypted: false };

  it("shows only the name and count when nothing else happened", () => {
    expect(import_result_lines(result)).toEqual([{ text: "“Summer” — 5 photos." }]);
  });

  it("adds a line for each count above 0, the missing one as a warning", () => {
    expect(import_result_lines({ ...result, photos: 1, restored: 1, kept_existing: 2, relocated: 1, missing: 3 })).toEqual([
      { text: "“Summer” — 1 photo." },
      { text: "1 photograph written to disk." },
      { text: "2 files were already there and were left untouched." },
      { text: "1 photograph was found under a different name." },
      {
        text: "3 photographs are not on this computer. Their findings are shown; there are no files to act on.",
        warning: true,
      },
    ]);
  });
});

import { describe, expect, it } from "vitest";
import { type KeptPhoto, kept_paths } from "./kept_paths";

const photo = (path: string, blur: number | null = 50, missing = false): KeptPhoto => ({ path, blur, missing });

describe("kept_paths", () => {
  const photos = [photo("/a"), photo("/b"), photo("/c"), photo("/d", 3), photo("/e", null), photo("/f")];
  // /b is the suggested member of the first group, /f of the second.
  const groups = [
    { indices: [0, 1, 2], suggested: 1 },
    { indices: [5, 4], suggested: 0 },
  ];

  it.each([
    ["no result", null, 0, []],
    ["no groups, threshold 0", { photos, groups: [] }, 0, ["/a", "/b", "/c", "/d", "/e", "/f"]],
    ["group members other than the suggested one are left out", { photos, groups }, 0, ["/b", "/d", "/f"]],
    ["a blur score below the threshold is left out; no score or one equal to it stays", { photos, groups }, 3.5, ["/b", "/f"]],
    ["equal to the threshold stays", { photos, groups }, 3, ["/b", "/d", "/f"]],
    ["everything blurry or given up keeps nothing", { photos: [photo("/x", 1), photo("/y", 1)], groups: [] }, 2, []],
  ])("%s", (_name, result, threshold, expected) => {
    expect(kept_paths(result, threshold)).toEqual(expected);
  });

  it("leaves out photos of an imported project that are not on this computer", () => {
    const result = { photos: [photo("/here"), photo("/gone", 50, true), photo("/gone-too", null, true)], groups: [] };
    expect(kept_paths(result, 0)).toEqual(["/here"]);
  });
});

import { describe, expect, it } from "vitest";
import { build_badshot_lists, findings, flagged, shown_list } from "./categories";
import type { BadShot, Photo } from "../lib/core_types";

const p = (name: string, bad_shot?: BadShot) => ({ path: "/" + name, name, bad_shot }) as Photo;

describe("bad-shot judgement on the page", () => {
  it.each([
    [{ blur: 0.5 }, true],
    [{ blur: 0.49 }, false],
    [{}, false],
    [undefined, false],
  ])("blur of %j is flagged: %s", (bad, expected) => {
    expect(flagged(bad, "blur")).toBe(expected);
  });

  it("sorts by the worst score and counts a photo in every category it is flagged in", () => {
    const photos = [
      p("ok", { blur: 0.2 }),
      p("blurry", { blur: 0.6 }),
      p("both", { blur: 0.6, underexposed: 0.9 }),
      p("eyes", { closed_eyes: 0.7 }),
      p("none"),
      p("tie", { overexposed: 0.6 }),
    ];
    const lists = build_badshot_lists(photos);
    expect(lists.sorted.map((e) => e.photo.name)).toEqual(["both", "eyes", "blurry", "tie"]);
    expect(lists.sorted.map((e) => e.index)).toEqual([2, 3, 1, 5]);
    expect(lists.counts).toEqual({ all: 4, blur: 2, closedEyes: 1, underexposed: 1, overexposed: 1 });
    expect(shown_list(lists, "blur").map((e) => e.photo.name)).toEqual(["both", "blurry"]);
  });

  it.each([
    [{ closed_eyes: 0.83, faces_closed: 2 }, [{ category: "closedEyes", detail: { kind: "faces", count: 2, percent: 83 } }]],
    [{ closed_eyes: 0.83, faces_closed: 0 }, [{ category: "closedEyes", detail: { kind: "confidence", level: "high" } }]],
    [{ closed_eyes: 0.83 }, [{ category: "closedEyes", detail: { kind: "confidence", level: "high" } }]],
    [{ blur: 0.75, overexposed: 0.74 }, [
      { category: "blur", detail: { kind: "confidence", level: "high" } },
      { category: "overexposed", detail: { kind: "confidence", level: "medium" } },
    ]],
    [{ blur: 0.3 }, []],
  ])("findings of %j", (bad, expected) => {
    expect(findings(bad)).toEqual(expected);
  });
});

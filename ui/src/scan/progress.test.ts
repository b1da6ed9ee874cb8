import { describe, expect, it } from "vitest";
import { progress_fraction, progress_from_event, progress_label_key } from "./progress";

describe("progress of a scan", () => {
  it.each([
    [{ done: 0, total: 0, phase: 1 }, { done: 0, total: 0, phase: 1 }, "scan.preparing", null],
    [{ done: 3, total: 10, phase: 1 }, { done: 3, total: 10, phase: 1 }, "scan.hashing", 0.3],
    // The end of phase 1 stays a full bar; the end of phases 2 and 3 becomes the next step's endless bar.
    [{ done: 100, total: 100, phase: 1 }, { done: 100, total: 100, phase: 1 }, "scan.hashing", 1],
    [{ done: 40, total: 100, phase: 2 }, { done: 40, total: 100, phase: 2 }, "scan.sharpness", 0.4],
    [{ done: 100, total: 100, phase: 2 }, { done: 0, total: 0, phase: 3 }, "scan.assembling", null],
    [{ done: 5, total: 9, phase: 3 }, { done: 5, total: 9, phase: 3 }, "scan.reviewing", 5 / 9],
    [{ done: 9, total: 9, phase: 3 }, { done: 0, total: 0, phase: 4 }, "scan.assembling", null],
    [{ done: 0, total: 0, phase: 2 }, { done: 0, total: 0, phase: 2 }, "scan.assembling", null],
  ])("event %j shows %j as %s", (event, shown, key, fraction) => {
    const progress = progress_from_event(event);
    expect(progress).toEqual(shown);
    expect(progress_label_key(progress)).toBe(key);
    expect(progress_fraction(progress)).toBe(fraction);
  });
});

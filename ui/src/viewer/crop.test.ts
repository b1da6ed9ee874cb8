import { describe, expect, it } from "vitest";
import { CENTRE_SUBJECT, crop_geometry, crop_label, crop_pixels, crop_presets, frame_box } from "./crop";

const preset = (id: string) => crop_presets.find((p) => p.id === id)!;

describe("crop frames", () => {
  it.each([
    // A 3:2 landscape with 3:2 covers it all and cannot move.
    ["3:2", 1.5, null, [0, 0, 1, 1]],
    // A portrait photo gets a 2:3 frame with 3:2: full height, width (2/3)/(2/3) = 1.
    ["3:2", 2 / 3, null, [0, 0, 1, 1]],
    // 16:9 on a 2:3 portrait: full width, moving vertically, centred.
    ["16:9", 2 / 3, null, [0, (1 - (2 / 3) / (16 / 9)) / 2, 1, (2 / 3) / (16 / 9)]],
    // 1:1 on a 3:2 landscape, centred on a subject at the right edge: clamped to the edge.
    ["1:1", 1.5, { x: 0.8, y: 0.2, w: 0.2, h: 0.3, source: "faces" }, [1 / 3, 0, 2 / 3, 1]],
    // 4:5 on a square photo, subject centred by default.
    ["4:5", 1, CENTRE_SUBJECT, [0.1, 0, 0.8, 1]],
    // A4 follows the photo: on a landscape 3:2 photo it is 297:210, narrower than 3:2.
    ["A4", 1.5, null, [(1 - (297 / 210) / 1.5) / 2, 0, (297 / 210) / 1.5, 1]],
  ] as const)("%s on aspect %d with subject %j", (id, a, subject, box) => {
    const got = frame_box(crop_geometry(preset(id), a, subject));
    got.forEach((value, i) => expect(value).toBeCloseTo(box[i], 12));
  });

  it("a drag places the frame, within the photo", () => {
    expect(crop_geometry(preset("1:1"), 1.5, null, 0.5).start).toBeCloseTo(1 / 3, 12);
    expect(crop_geometry(preset("1:1"), 1.5, null, -2).start).toBe(0);
  });

  it.each([
    [1080, 1350, { width: 1080, height: 1350, small: false }],
    [1079, 1349, { width: 1079, height: 1349, small: true }],
  ])("4:5 on %dx%d", (width, height, expected) => {
    const geometry = crop_geometry(preset("4:5"), width / height, null);
    expect(crop_pixels(geometry, preset("4:5"), { width, height })).toEqual(expected);
  });

  it("names the copy after the preset and the filter", () => {
    expect(crop_label("4:5", "Sepia")).toBe("4×5, Sepia");
    expect(crop_label("A4", null)).toBe("A4");
  });
});

import { describe, expect, it } from "vitest";
import {
  FITTED_SHARED,
  centre_clamp,
  initial_panes,
  page_count,
  pane_pan,
  pane_scale,
  shared_actual,
  shared_label,
  shared_zoom_by,
} from "./compare_zoom";

// Two panes of 400x400: a 3000x2000 photo fitted to 400x267 and a 1200x1600 one fitted to 300x400.
const wide = { w: 400, h: 267, fw: 400, fh: 400, nw: 3000, nh: 2000 };
const tall = { w: 300, h: 400, fw: 400, fh: 400, nw: 1200, nh: 1600 };
const measured = [wide, tall];

// Where a picture point (fractions) of a pane lands, relative to the pane's centre.
const on_screen = (g: typeof wide, zoom: { long: number | null; u: number; v: number }, p: { x: number; y: number }) => {
  const s = pane_scale(g, zoom.long);
  const pan = pane_pan(g, s, zoom);
  return { x: pan.x + (p.x - 0.5) * g.w * s, y: pan.y + (p.y - 0.5) * g.h * s };
};

describe("the compare view's shared zoom", () => {
  it("keeps the picture point under the pointer in its pane", () => {
    let zoom = FITTED_SHARED;
    for (const [factor, offset] of [
      // Large enough steps that the picture overflows its pane both ways, so no clamp moves it.
      [2, { x: 60, y: -40 }],
      [1.4, { x: -90, y: 30 }],
      [1.12, { x: 10, y: 60 }],
    ] as const) {
      const s = pane_scale(wide, zoom.long);
      const pan = pane_pan(wide, s, zoom);
      const under = { x: 0.5 + (offset.x - pan.x) / (wide.w * s), y: 0.5 + (offset.y - pan.y) / (wide.h * s) };
      zoom = shared_zoom_by(zoom, factor, measured, wide, offset, 1);
      const landed = on_screen(wide, zoom, under);
      expect(Math.abs(landed.x - offset.x)).toBeLessThan(1);
      expect(Math.abs(landed.y - offset.y)).toBeLessThan(1);
    }
  });

  it("enlarges the smaller fitted picture more at the same long side", () => {
    const zoom = shared_zoom_by(FITTED_SHARED, 2, measured, null, null, 1);
    expect(zoom.long).toBe(800);
    expect(pane_scale(wide, zoom.long)).toBe(2);
    expect(pane_scale(tall, zoom.long)).toBe(2);
    const small = { ...tall, w: 150, h: 200 };
    expect(pane_scale(small, zoom.long)).toBe(4);
  });

  it("returns to fitted within 0.1 % of the smallest fitted long side", () => {
    const zoom = { long: 405, u: 0.3, v: 0.7 };
    expect(shared_zoom_by(zoom, 1 / 1.012, measured, null, null, 1)).toEqual(FITTED_SHARED);
  });

  it("stops at 8 x the largest fitted long side, or the largest natural side over the interface zoom", () => {
    expect(shared_zoom_by({ long: 3000, u: 0.5, v: 0.5 }, 10, measured, null, null, 1).long).toBe(3200);
    const huge = [{ ...wide, nw: 6000, nh: 4000 }];
    expect(shared_zoom_by({ long: 3000, u: 0.5, v: 0.5 }, 10, huge, null, null, 1.25).long).toBe(4800);
  });

  it("clamps the centre so that each pane stops at its own picture's edges", () => {
    // At scale 2 the wide picture is 800x534 in a 400x400 stage: u within 0.25..0.75, v within 0.5 +- 67/534.
    const c = centre_clamp(wide, 2, 0, 1);
    expect(c.u).toBeCloseTo(0.25, 9);
    expect(c.v).toBeCloseTo(0.5 + 67 / 534, 9);
  });

  it.each([
    [wide, { long: 3000, u: 0.5, v: 0.5 }, "1:1"],
    [wide, FITTED_SHARED, "100 %"],
    [wide, { long: 800, u: 0.5, v: 0.5 }, "200 %"],
  ])("labels %j at %j as %s", (g, zoom, label) => {
    expect(shared_label(g, zoom, 1)).toBe(label);
  });

  it("goes to actual pixels of the focused pane", () => {
    expect(shared_actual(wide, measured, 1)).toEqual({ long: 3000, u: 0.5, v: 0.5 });
    expect(shared_actual({ ...wide, nw: 300, nh: 200 }, measured, 1)).toEqual(FITTED_SHARED);
    expect(shared_actual(null, measured, 1)).toBeNull();
  });

  it.each([
    [2, 2, 1],
    [3, 2, 2],
    [4, 4, 1],
    [5, 4, 2],
  ])("%d photos open on %d panes over %d pages", (count, panes, pages) => {
    expect(initial_panes(count)).toBe(panes);
    expect(page_count(count, panes)).toBe(pages);
  });
});

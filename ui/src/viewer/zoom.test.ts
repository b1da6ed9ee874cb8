import { describe, expect, it } from "vitest";
import { FITTED, actual_zoom, clamp_pan, max_zoom, step_index, wheel_factor, zoom_about, zoom_label } from "./zoom";

// A 800x600 stage centred at (500, 400) holding a picture fitted to 800x533.
const geometry = { fitted: { width: 800, height: 533 }, stage: { width: 800, height: 600 }, centre: { x: 500, y: 400 } };

// Where a picture point (relative to the fitted picture's centre) lands on the page.
const on_page = (state: { zoom: number; pan: { x: number; y: number } }, p: { x: number; y: number }) => ({
  x: geometry.centre.x + state.pan.x + p.x * state.zoom,
  y: geometry.centre.y + state.pan.y + p.y * state.zoom,
});
const picture_point = (state: { zoom: number; pan: { x: number; y: number } }, q: { x: number; y: number }) => ({
  x: (q.x - geometry.centre.x - state.pan.x) / state.zoom,
  y: (q.y - geometry.centre.y - state.pan.y) / state.zoom,
});

describe("the viewer's zoom", () => {
  it("keeps the picture point under the pointer where it was", () => {
    let state = FITTED;
    for (const [factor, pointer] of [
      [1.4, { x: 700, y: 300 }],
      [3, { x: 300, y: 550 }],
      [0.8187, { x: 620, y: 410 }],
    ] as const) {
      const under = picture_point(state, pointer);
      state = zoom_about(state, factor, pointer, geometry, 8);
      const landed = on_page(state, under);
      expect(Math.abs(landed.x - pointer.x)).toBeLessThan(1e-9);
      expect(Math.abs(landed.y - pointer.y)).toBeLessThan(1e-9);
    }
  });

  it.each([
    // Below 1 snaps to fit and centres the picture.
    [{ zoom: 2, pan: { x: 100, y: 50 } }, 0.4, FITTED],
    // Capped at the largest zoom.
    [{ zoom: 6, pan: { x: 0, y: 0 } }, 2, { zoom: 8, pan: { x: 0, y: 0 } }],
  ])("from %j by %d", (from, factor, to) => {
    expect(zoom_about(from, factor, null, geometry, 8)).toEqual(to);
  });

  it("clamps the pan to the picture's edges", () => {
    // At zoom 2 the picture is 1600x1066: 400 px of play left and right, 233 up and down.
    expect(clamp_pan({ x: 900, y: -900 }, 2, geometry.fitted, geometry.stage)).toEqual({ x: 400, y: -233 });
    // A picture narrower than the stage cannot move sideways.
    expect(clamp_pan({ x: 50, y: 0 }, 1.2, { width: 300, height: 600 }, geometry.stage)).toEqual({ x: 0, y: 0 });
  });

  it.each([
    [4000, 800, 1, 5],
    [4000, 800, 1.25, 4],
    [400, 400, 1.25, 0.8], // a small picture: actual pixels lie below fit
    [null, 800, 1, 1],
  ])("natural %s over %s at interface zoom %s is %s", (natural, layout, ui, expected) => {
    expect(actual_zoom(natural, layout, ui)).toBeCloseTo(expected, 12);
  });

  it.each([
    [1, 5, true, "100 %"],
    [5, 5, true, "1:1"],
    [5.04, 5, true, "1:1"],
    [5.06, 5, true, "506 %"],
    [1.4, 1, false, "140 %"],
    [12, 12, true, "1:1"],
  ])("label at %s with actual %s", (zoom, actual, known, label) => {
    expect(zoom_label(zoom, actual, known)).toBe(label);
  });

  it("has a largest zoom of 8 or the actual pixels", () => {
    expect(max_zoom(0.8)).toBe(8);
    expect(max_zoom(12)).toBe(12);
    expect(wheel_factor(100)).toBeCloseTo(0.8187, 4);
  });

  it.each([
    [4, 1, 5, 0],
    [0, -1, 5, 4],
    [2, 1, 5, 3],
    [0, 1, 1, 0],
  ])("step from %d by %d in %d", (index, step, n, next) => {
    expect(step_index(index, step, n)).toBe(next);
  });
});

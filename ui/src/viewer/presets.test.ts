import { describe, expect, it } from "vitest";
import { lut_name, needs_core, presets, svg_matrix_values } from "./presets";

describe("the page's presets", () => {
  it("are the core's seven, in its order", () => {
    expect(presets.map((preset) => preset.id)).toEqual(["flash", "bw", "sepia", "warm", "cool", "film", "vivid"]);
    expect(presets.every((preset) => preset.matrix.length === 12)).toBe(true);
  });

  it("become SVG colour matrices with alpha passed through", () => {
    expect(svg_matrix_values([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12])).toBe("1 2 3 0 4 5 6 7 0 8 9 10 11 0 12 0 0 0 1 0");
  });

  it("know which filters the core renders, and what a LUT is called", () => {
    expect([needs_core("flash"), needs_core("sepia"), needs_core("lut:Teal.cube")]).toEqual([true, false, true]);
    expect(lut_name("lut:Teal.cube", [])).toBe("Teal");
    expect(lut_name("lut:Teal.cube", [{ id: "lut:Teal.cube", name: "Teal and orange" }])).toBe("Teal and orange");
  });
});

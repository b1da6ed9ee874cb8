// The built-in colour presets, read from the same filters.json the core
// embeds, so that the page's instant previews and the core's rendering can
// never drift apart.

import table from "../../../src/filters/filters.json";
import { translate } from "../i18n";

export interface Lut {
  id: string;
  name: string;
}

export interface Preset {
  id: string;
  /** 3 rows (output red, green, blue) of 4 columns (input red, green, blue, offset on a 0..1 scale). */
  matrix: number[];
  flash?: Record<string, number>;
}

export const presets: readonly Preset[] = table as Preset[];

export const LUT_PREFIX = "lut:";

export function is_lut(id: string): boolean {
  return id.startsWith(LUT_PREFIX);
}

/** Whether the core renders this filter: a LUT, or a preset with flash relighting. */
export function needs_core(id: string): boolean {
  return is_lut(id) || !!presets.find((preset) => preset.id === id)?.flash;
}

/** The 20 values of an SVG colour matrix: the preset's rows, with alpha passed through. */
export function svg_matrix_values(matrix: readonly number[]): string {
  const [m0, m1, m2, m3, m4, m5, m6, m7, m8, m9, m10, m11] = matrix;
  return [m0, m1, m2, 0, m3, m4, m5, m6, 0, m7, m8, m9, m10, 0, m11, 0, 0, 0, 1, 0].join(" ");
}

export function css_filter(id: string): string {
  return `url(#vallix-filter-${id})`;
}

/** A LUT's name: its entry's name, else its id without "lut:" and a final ".cube". */
export function lut_name(id: string, luts: readonly Lut[]): string {
  const entry = luts.find((lut) => lut.id === id);
  if (entry) return entry.name;
  return id.slice(LUT_PREFIX.length).replace(/\.cube$/, "");
}

/** A filter's name in the current language: the preset's, or the LUT's. */
export function filter_display_name(id: string, luts: readonly Lut[]): string {
  return is_lut(id) ? lut_name(id, luts) : translate("photoFilter." + id);
}

// The colour-matrix presets as hidden SVG filters. An element previews a
// preset with the CSS filter url(#vallix-filter-<id>); the web view applies
// it while painting, at no cost of a request. The matrices work on
// sRGB-encoded values, as the core's engine does.

import { presets, svg_matrix_values } from "./presets";

export function FilterDefs() {
  return (
    <svg className="filter-defs" width="0" height="0" aria-hidden="true" focusable="false">
      {presets.map((preset) => (
        <filter key={preset.id} id={"vallix-filter-" + preset.id} colorInterpolationFilters="sRGB">
          <feColorMatrix type="matrix" values={svg_matrix_values(preset.matrix)} />
        </filter>
      ))}
    </svg>
  );
}

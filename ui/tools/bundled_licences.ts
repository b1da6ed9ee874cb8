// Vite plugin: ships the licences of the packages whose code or data is
// bundled into the page (beside the fonts' licences, as licenses/*.txt). Both
// are ISC, which asks for the notice to travel with every copy.

import fs from "node:fs";
import path from "node:path";
import type { Plugin } from "vite";

const BUNDLED = [
  {
    file: "world-atlas-ISC.txt",
    package: "world-atlas",
    note: "The world map's country outlines: countries-110m.json of world-atlas 2.0.2, made from Natural Earth's public-domain 1:110m admin-0 countries.\n\n",
  },
  { file: "topojson-client-ISC.txt", package: "topojson-client", note: "The world map's outline decoder: topojson-client.\n\n" },
];

export function bundled_licences(): Plugin {
  let ui_root = "";
  return {
    name: "vallix-bundled-licences",
    apply: "build",
    configResolved(config) {
      ui_root = config.root;
    },
    generateBundle() {
      for (const entry of BUNDLED) {
        const licence = fs.readFileSync(path.join(ui_root, "node_modules", entry.package, "LICENSE"), "utf-8");
        this.emitFile({ type: "asset", fileName: "licenses/" + entry.file, source: entry.note + licence });
      }
    },
  };
}

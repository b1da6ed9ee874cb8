// The page is served by the desktop shell from its own scheme, at the root of
// vallix://localhost/. The build writes into the folder the shell embeds
// (given by the build system as VALLIX_UI_OUT_DIR; dist/ when run by hand).
import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import { bundled_licences } from "./tools/bundled_licences.ts";
import { cjk_font_subsets } from "./tools/cjk_font_subsets.ts";

export default defineConfig({
  plugins: [react(), cjk_font_subsets(), bundled_licences()],
  base: "/",
  build: {
    outDir: process.env.VALLIX_UI_OUT_DIR ?? "dist",
    emptyOutDir: true,
    // The shell's policy allows no inline scripts: keep every module a file.
    modulePreload: { polyfill: false },
    assetsInlineLimit: 0,
    target: "es2022",
  },
  test: {
    include: ["src/**/*.test.ts", "src/**/*.test.tsx"],
    environment: "node",
  },
});

// With the desktop's animations on, the page's motions keep their lengths.
import assert from "node:assert/strict";
import { useApp } from "./harness.mjs";

const { test } = useApp({
  // The harness writes a GTK settings file without animations; this window turns them back on.
  wrap: (binary, root) =>
    `printf '[Settings]\\ngtk-enable-animations=true\\n' > '${root}/config/gtk-3.0/settings.ini'; exec '${binary}'`,
});

test("without reduced motion, dialogs fade in and the busy icon turns at full speed", async (app) => {
  const durations = await app.execute(`
    const overlay = document.createElement("div");
    overlay.className = "dialog-overlay";
    const spinner = document.createElement("div");
    spinner.className = "spinner";
    document.body.append(overlay, spinner);
    const result = {
      reduce: matchMedia("(prefers-reduced-motion: reduce)").matches,
      overlay: getComputedStyle(overlay).animationDuration,
      spinner: getComputedStyle(spinner).animationDuration,
    };
    overlay.remove();
    spinner.remove();
    return result;`);
  assert.deepEqual(durations, { reduce: false, overlay: "0.16s", spinner: "0.9s" });
});

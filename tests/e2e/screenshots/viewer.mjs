// Screenshots of the photo viewer, its filter strip and crop frame, and the
// compare view with 2 and 4 panes, in light and dark, at the window's
// minimum size, its first size and at 1920x1080. Not part of the test suite.
//
//   VALLIX_BINARY=build/src/shell/vallix node tests/e2e/screenshots/viewer.mjs [out-folder]
//
// The pictures go to the given folder (default: /tmp/vallix-shots/viewer).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { launchApp, sleep } from "../harness.mjs";
import { makeReviewFolder } from "../review_fixtures.mjs";

const out = path.resolve(process.argv[2] ?? "/tmp/vallix-shots/viewer");
fs.mkdirSync(out, { recursive: true });

const app = await launchApp();
try {
  const folder = path.join(app.dirs.files, "Holiday 2024");
  makeReviewFolder(folder, { others: 0 });
  // Four versions of one shot, for a comparison of four panes.
  const source = path.join(folder, "IMG_1003.jpg");
  for (const [name, args] of [
    ["IMG_1003 edit.jpg", ["-modulate", "104,110"]],
    ["IMG_1003 web.jpg", ["-resize", "70%", "-quality", "80"]],
    ["IMG_1003 soft.jpg", ["-blur", "0x1.2"]],
  ]) {
    execFileSync("convert", [source, ...args, path.join(folder, name)]);
  }
  await app.waitFor("window.__vallixShell && document.querySelector('.home-choose')");
  await app.request("POST", app.path("/timeouts"), { script: 300000, pageLoad: 30000, implicit: 0 });
  await app.executeAsync("await window.__vallixShell.flows.start_scan([args[0]]);", [folder]);
  await app.execute("window.__vallixShell.store.set({ tab: 'duplicates' });");
  await sleep(800);
  const groups = await app.execute(`const r = window.__vallixShell.store.get().result;
    return r.groups.map((g, i) => ({ i, n: g.indices.length }));`);
  const four = groups.find((g) => g.n >= 4)?.i ?? 0;
  const two = groups.find((g) => g.n === 2)?.i ?? 0;

  const open = (group, pos) =>
    app.execute(`const { store } = window.__vallixShell; const r = store.get().result;
      store.set({ compare_group: null, results_viewer: { indices: r.groups[arguments[0]].indices, at: arguments[1], group: arguments[0] } });`, [group, pos]);
  const click = (selector, text) =>
    app.execute(`[...document.querySelectorAll(arguments[0])].find((b) => !arguments[1] || b.textContent === arguments[1]).click();`, [selector, text ?? null]);
  const key = (name) => app.execute("window.dispatchEvent(new KeyboardEvent('keydown', { key: arguments[0], bubbles: true, cancelable: true }));", [name]);

  const screens = {
    viewer: async () => open(four, 1),
    zoomed: async () => {
      await open(four, 1);
      await sleep(600);
      await app.execute(`const stage = document.querySelector(".viewer .stage"); const r = stage.getBoundingClientRect();
        stage.dispatchEvent(new WheelEvent("wheel", { deltaY: -400, clientX: r.left + r.width * 0.6, clientY: r.top + r.height * 0.4, bubbles: true, cancelable: true }));`);
    },
    filters: async () => {
      await open(four, 0);
      await sleep(400);
      await click(".viewer .viewer-bar .lb-btn", await app.execute("return window.__vallixStrings.translate('viewer.filters');"));
      await sleep(300);
      await click(".viewer .filter-tile .tile-name", await app.execute("return window.__vallixStrings.translate('photoFilter.sepia');"));
    },
    // A filtered copy and a copy without EXIF saved: both notes, at the window's edge.
    saved: async () => {
      await open(two, 0);
      await app.waitFor("document.querySelector('.viewer .viewer-clean') && !document.querySelector('.viewer .viewer-clean').disabled", 60000);
      await click(".viewer .viewer-bar .lb-btn", await app.execute("return window.__vallixStrings.translate('viewer.filters');"));
      await sleep(300);
      await click(".viewer .filter-tile .tile-name", await app.execute("return window.__vallixStrings.translate('photoFilter.sepia');"));
      await click(".viewer .save-filtered");
      await click(".viewer .viewer-clean");
      await app.waitFor("document.querySelector('.viewer .save-result') && document.querySelector('.viewer .viewer-note')", 60000);
    },
    crop: async () => {
      await open(two, 0);
      await sleep(400);
      await click(".viewer .crop-preset", "4:5");
    },
    compare2: async () => app.execute(`window.__vallixShell.store.set({ results_viewer: null, compare_group: arguments[0] });`, [two]),
    compare4: async () => app.execute(`window.__vallixShell.store.set({ results_viewer: null, compare_group: arguments[0] });`, [four]),
  };
  for (const lang of ["en", "zh"]) {
    await app.executeAsync(`await window.__vallixStrings.change_language(args[0]);`, [lang]);
    for (const theme of ["light", "dark"]) {
      await app.execute(`document.documentElement.setAttribute("data-theme", arguments[0]);`, [theme]);
      for (const [width, height] of [[880, 600], [1100, 760], [1920, 1080]]) {
        await app.setWindowRect({ width, height });
        for (const [name, show] of Object.entries(screens)) {
          await show();
          await sleep(1200);
          const file = path.join(out, `${name}-${lang}-${theme}-${width}x${height}.png`);
          await app.screenshot(file);
          console.log(file);
          // Leave every layer: crop, strip, viewer, compare.
          for (let i = 0; i < 3; ++i) await key("Escape");
          await app.execute("window.__vallixShell.store.set({ results_viewer: null, compare_group: null });");
          await sleep(200);
        }
      }
    }
  }
} finally {
  await app.quit();
}
